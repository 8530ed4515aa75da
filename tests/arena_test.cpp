#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "arena/arena.h"
#include "arena/catalogue.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

TEST(Arena, BuiltSizesOfEveryMap) {
  struct Case {
    const char* name;
    size_t drawn, solid;
  };
  // Paradise has its odd cell made a cloud top, so all 64 solid cells are drawn.
  const Case cases[] = {{"Jungle", 82, 82},   {"Iceberg", 122, 122},  {"Desert", 146, 146}, {"Ocean", 144, 132},
                        {"Paradise", 64, 64}, {"Bloodbath", 48, 48},  {"Voxelglen", 178, 128}, {"Moon", 95, 90}};
  ASSERT_EQ(catalogue().size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    const MapEntry& m = catalogue()[i];
    EXPECT_STREQ(m.name, cases[i].name);
    std::vector<TileEntry> tiles;
    const SolidList solids = buildArena(*m.grid, ThemeSlots{}, tiles);
    EXPECT_EQ(tiles.size(), cases[i].drawn) << m.name;
    EXPECT_EQ(solids.size(), cases[i].solid) << m.name;
  }
}

TEST(Arena, JungleSolidListStartsWithRowFive) {
  const SolidList s = boxesOf(mapJungle());
  for (int c = 3; c <= 8; ++c) EXPECT_EQ(s[c - 3], (PixelRect{16 * c, 80, 16, 16}));
}

TEST(Arena, CodesDecideDrawingAndSolidity) {
  Grid g = emptyGrid();
  g[2][4] = "T";
  g[2][5] = "27";  // not in the alphabet: an invisible wall
  g[2][6] = "3";
  g[0][0] = "x";
  ThemeSlots slots;
  slots.currentTileT = solidPicture(16, 16, 0xff00ff00);
  slots.currentTile3 = solidPicture(16, 16, 0xffff0000);
  std::vector<TileEntry> tiles{{Image{}, 1, 1}};  // replaced, not appended to
  const SolidList solids = buildArena(g, slots, tiles);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_TRUE(tiles[0].image == slots.currentTileT);
  EXPECT_EQ(tiles[0].x, 64);
  EXPECT_EQ(tiles[0].y, 32);
  EXPECT_TRUE(tiles[1].image == slots.currentTile3);
  EXPECT_EQ(solids, (SolidList{{0, 0, 16, 16}, {80, 32, 16, 16}, {96, 32, 16, 16}}));

  std::vector<TileEntry> none;
  EXPECT_TRUE(buildArena(emptyGrid(), slots, none).empty());
  EXPECT_TRUE(none.empty());
}

TEST(Arena, LaterTilesCoverEarlierOnes) {
  std::vector<TileEntry> tiles{{solidPicture(32, 16, 0xffff0000), 0, 0}, {solidPicture(16, 16, 0xff0000ff), 16, 0}};
  Image canvas = Image::opaque(48, 16);
  drawArena(tiles, canvas);
  EXPECT_EQ(canvas.pixel(20, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(canvas.pixel(5, 5), (Rgb{255, 0, 0}));
}

// Theme resolution loads the slots in the reverse of this order.
TEST(Catalogue, SlotsAreListedFromOneUpwardWithTLast) {
  for (const MapEntry& m : catalogue()) {
    std::string slots;
    for (const ThemeSlotFile& f : m.slots) slots += f.slot;
    std::string sorted = slots;
    std::sort(sorted.begin(), sorted.end());  // digits sort before 'T'
    EXPECT_EQ(slots, sorted) << m.name;
  }
}

TEST(Catalogue, SpawnsMirrorAndStandOnTiles) {
  for (const MapEntry& m : catalogue()) {
    EXPECT_EQ(m.player1Spawn.x + m.player2Spawn.x, 464) << m.name;
    EXPECT_EQ(m.player1Spawn.y, m.player2Spawn.y) << m.name;
    if (std::string(m.name) == "Ocean") continue;  // they start in the air there
    const SolidList solids = boxesOf(*m.grid);
    for (SpawnPoint p : {m.player1Spawn, m.player2Spawn}) {
      const PixelRect box{p.x, p.y, 16, 16};
      EXPECT_EQ(firstOverlap(box, solids), -1) << m.name;
      EXPECT_GE(firstOverlap({p.x, p.y + 16, 16, 16}, solids), 0) << m.name;
    }
  }
  EXPECT_EQ(catalogue()[3].gravity, lowGravity);
  EXPECT_EQ(catalogue()[7].gravity, lowGravity);
  EXPECT_EQ(catalogue()[0].gravity, normalGravity);
}

TEST(Theme, LaterThemeKeepsSlotsItDoesNotList) {
  ThemeSlots slots;
  PictureCache cache;
  resolveTheme(3, slots, cache);
  resolveTheme(0, slots, cache);
  EXPECT_TRUE(slots.currentTile4 == cache.get("maps/ocean/oceanCoral.png"));
  EXPECT_TRUE(slots.currentTileT == cache.get("maps/ocean/oceanGroundT.png"));
  EXPECT_TRUE(slots.currentTile1 == cache.get("maps/jungle/jungleGround.png"));
  EXPECT_TRUE(slots.currentBackground == cache.get("maps/jungle/jungleBackground.png"));
  // Resolving again decodes nothing new.
  const size_t decoded = cache.pictures.size();
  resolveTheme(0, slots, cache);
  EXPECT_EQ(cache.pictures.size(), decoded);
}

TEST(Theme, FirstMissingFileInLoadingOrderIsReported) {
  const fs::path dir = fs::path(testing::TempDir()) / "theme-missing";
  fs::remove_all(dir);
  fs::create_directories(dir / "maps");
  fs::copy(fs::current_path() / "maps/ocean", dir / "maps/ocean");
  fs::remove(dir / "maps/ocean/oceanCoral.png");   // slot 4
  fs::remove(dir / "maps/ocean/oceanGround.png");  // slot 1, loaded later
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  ThemeSlots slots;
  PictureCache cache;
  std::string message;
  try {
    resolveTheme(3, slots, cache);
  } catch (const AssetError& e) {
    message = e.what();
  }
  fs::current_path(back);
  EXPECT_NE(message.find("maps/ocean/oceanCoral.png"), std::string::npos) << message;
  EXPECT_FALSE(slots.currentTileT.empty());  // T was loaded before slot 4 failed
}
