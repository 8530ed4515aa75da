#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "run/assets.h"
#include "arena/catalogue.h"
#include "screens/menu_layout.h"
#include "tools/art/paint.h"

namespace fs = std::filesystem;

// The committed pictures are exactly what the generator draws: change the art by changing
// the generator and committing its output.
TEST(Art, CommittedPicturesMatchTheGenerator) {
  const art::ArtSet set = art::drawEverything();
  std::set<std::string> committed;
  for (const auto& e : fs::recursive_directory_iterator(PEBBLECLASH_ASSETS))
    if (e.is_regular_file() && e.path().extension() == ".png")
      committed.insert(fs::relative(e.path(), PEBBLECLASH_ASSETS).generic_string());
  std::set<std::string> drawn;
  for (const auto& [path, picture] : set.pictures) drawn.insert(path);
  EXPECT_EQ(committed, drawn);

  for (const auto& [path, picture] : set.pictures) {
    if (!committed.count(path)) continue;
    const Image img = loadImage(path);
    ASSERT_EQ(img.width(), picture.w) << path;
    ASSERT_EQ(img.height(), picture.h) << path;
    int differing = 0;
    for (int y = 0; y < picture.h; ++y)
      for (int x = 0; x < picture.w; ++x) {
        const uint32_t want = picture.px[size_t(y) * picture.w + x], got = img.argb(x, y);
        const bool same = (want >> 24) == 0 ? (got >> 24) == 0 : want == got;
        differing += !same;
      }
    EXPECT_EQ(differing, 0) << path << " differs from the generator; run pebbleclash-art assets";
  }
}

TEST(Art, EveryPictureTheGameReadsIsDrawnAtItsSize) {
  const art::ArtSet set = art::drawEverything();
  auto size = [&](const std::string& p) { return std::pair{set.at(p).w, set.at(p).h}; };
  for (const char* p : {"ui/title.png", "ui/menu.png"}) {
    EXPECT_EQ(size(p), (std::pair{480, 256}));
    EXPECT_TRUE(set.at(p).opaque()) << p;
  }
  EXPECT_EQ(size("ui/selectorLong.png"), (std::pair{100, 20}));
  // The overlays at the sizes the game places them by (app/assets.h).
  for (const char* p : {"ui/player1win.png", "ui/player2win.png", "ui/draw.png"})
    EXPECT_EQ(size(p), (std::pair{bannerW, bannerH})) << p;
  for (const char* p : {"ui/player1tag.png", "ui/player2tag.png"})
    EXPECT_EQ(size(p), (std::pair{fighterTagW, fighterTagH})) << p;
  EXPECT_EQ(size("ui/digits.png"), (std::pair{tallyGlyphW * tallyGlyphCount, tallyGlyphH}));
  EXPECT_EQ(size(fontPath), (std::pair{int(fontCharacters.size()) * fontBigW, fontBigY + fontBigH}));
  EXPECT_EQ(size(padMarkPath), size(padWaitingPath));
  for (const char* p : {"ui/paused.png", "ui/quitQuestion.png"}) EXPECT_TRUE(set.at(p).opaque()) << p;
  for (int f = 0; f < 2; ++f)
    for (int c = 0; c < controlChoiceCount; ++c)
      EXPECT_EQ(size(controlPath(f, c)), (std::pair{controlButton(f).w, controlButton(f).h})) << controlPath(f, c);
  // The line under a banner fits on the canvas, and every overlay is drawn.
  EXPECT_LE(size("ui/rematchHint.png").first, 480);
  for (const std::string& p : overlayPaths()) EXPECT_TRUE(set.pictures.count(p)) << p;
  EXPECT_EQ(size("ui/selectorShort.png"), (std::pair{20, 20}));
  EXPECT_EQ(size("weapons/bullet.png").first, 2);
  EXPECT_EQ(size("weapons/bomb.png"), (std::pair{7, 10}));
  EXPECT_EQ(size("weapons/explosion.png"), (std::pair{32, 32}));
  EXPECT_EQ(size("weapons/explosionBig.png"), (std::pair{64, 64}));
  for (size_t i = 0; i < rosterNames.size(); ++i) EXPECT_EQ(size(rosterPath(i)), (std::pair{16, 16}));
  for (const MapEntry& m : catalogue()) {
    const std::string bg = std::string(m.folder) + m.background;
    EXPECT_EQ(size(bg), (std::pair{480, 256}));
    EXPECT_TRUE(set.at(bg).opaque()) << bg;
    for (const ThemeSlotFile& f : m.slots) EXPECT_EQ(size(std::string(m.folder) + f.file), (std::pair{16, 16}));
  }
  // The icon theme finds an icon by the size in its folder's name.
  for (int n : {16, 32, 48, 64, 128, 256}) {
    const std::string icon = "icons/hicolor/" + std::to_string(n) + "x" + std::to_string(n) + "/apps/pebbleclash.png";
    EXPECT_EQ(size(icon), (std::pair{n, n})) << icon;
  }
  // No two skins alike.
  for (size_t i = 0; i < rosterNames.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(set.at(rosterPath(i)).px, set.at(rosterPath(j)).px) << i << " " << j;
}

// Pixel art has no soft edges, and a paused match is dimmed by arithmetic on the canvas, not
// by a see-through picture: no pixel of any picture is half seen.
TEST(Art, EveryPixelIsWhollySeenOrWhollyClear) {
  const art::ArtSet set = art::drawEverything();
  for (const auto& [path, picture] : set.pictures) {
    const auto half = std::count_if(picture.px.begin(), picture.px.end(), [](art::Rgba c) {
      return art::alphaOf(c) != 0 && art::alphaOf(c) != 255;
    });
    EXPECT_EQ(half, 0) << path;
  }
}

// The "PLAYER" labels sit in the margin left of the skin buttons, and a letter that ran on
// lay under the first button's border and the selection frame on it. The column just left
// of that button holds nothing but the block's wash, from the block's top to the button's foot.
TEST(Art, MenuLabelsStopShortOfTheFirstSkinButton) {
  const art::ArtSet set = art::drawEverything();
  const art::Picture& menu = set.at("ui/menu.png");
  for (const PixelRect first : {player1Button(0), player2Button(0)}) {
    const int x = first.x - 1;
    for (int y = first.y - 1; y < first.y + first.h; ++y)
      EXPECT_EQ(menu.get(x, y), menu.get(x, first.y - 1)) << "at (" << x << ", " << y << ")";
  }
}

// Who plays a fighter is chosen in that fighter's own margin, under its number, and a click
// there lands on nothing else: no button, no pad mark, not the other fighter's choice.
TEST(Art, EachFightersChoiceSitsInItsMarginApartFromEverythingElse) {
  std::vector<PixelRect> others = {buttonQuit, buttonStart, padWaitSign, padMark(0), padMark(1)};
  for (int j = 0; j < mapButtonCount; ++j) others.push_back(mapButton(j));
  for (int f = 0; f < 2; ++f)
    for (int i = 0; i < skinButtonCount; ++i) others.push_back(skinButton(f, i));
  EXPECT_FALSE(overlaps(controlButton(0), controlButton(1)));
  for (int f = 0; f < 2; ++f) {
    const PixelRect r = controlButton(f), first = skinButton(f, 0), last = skinButton(f, skinButtonCount - 1);
    EXPECT_EQ(firstOverlap(r, others), -1) << "fighter " << f;
    EXPECT_GE(r.x, 4);
    EXPECT_LT(r.x + r.w, first.x);
    EXPECT_GE(r.y, first.y);
    EXPECT_LE(r.y + r.h, last.y + last.h);
  }
}

// A new player reads anything flat and close to a floor's colour as somewhere to stand. No
// backdrop holds a level run of 24 px in the colours of the tops of that map's tiles (the
// rows a fighter stands on, of every tile with open air above it), and every backdrop is
// quieter than the tiles in front of it.
TEST(Art, NoBackdropLooksLikeAFloorAndEachIsQuieterThanItsTiles) {
  constexpr int surfaceRows = 3, closeness = 16, longestRun = 24;
  auto luma = [](uint32_t p) { return (((p >> 16) & 0xff) * 77 + ((p >> 8) & 0xff) * 150 + (p & 0xff) * 29) >> 8; };
  // The spread of brightness, as the standard deviation of luma.
  auto spread = [&](const std::vector<uint32_t>& px) {
    double sum = 0, squares = 0;
    for (uint32_t p : px) sum += luma(p), squares += double(luma(p)) * luma(p);
    const double mean = sum / double(px.size());
    return std::sqrt(squares / double(px.size()) - mean * mean);
  };
  auto close = [&](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > closeness) return false;
    return true;
  };
  for (int map = 0; map < int(catalogue().size()); ++map) {
    const MapEntry& m = catalogue()[size_t(map)];
    ThemeSlots slots;
    PictureCache cache;
    resolveTheme(map, slots, cache);
    std::vector<TileEntry> tiles;
    const SolidList solids = buildArena(*m.grid, slots, tiles);
    auto solidAt = [&](int x, int y) {
      return std::any_of(solids.begin(), solids.end(), [&](const PixelRect& r) { return containsPoint(r, x, y); });
    };
    std::map<uint32_t, int> surfaceCounts;
    int surfacePixels = 0;
    std::vector<uint32_t> tilePixels;
    for (const TileEntry& t : tiles) {
      const bool open = solidAt(t.x, t.y) && t.y > 0 && !solidAt(t.x, t.y - 1);
      for (int y = 0; y < t.image.height(); ++y)
        for (int x = 0; x < t.image.width(); ++x) {
          const uint32_t p = t.image.argb(x, y);
          if ((p >> 24) == 0) continue;
          tilePixels.push_back(p);
          if (open && y < surfaceRows) ++surfaceCounts[p & 0xffffff], ++surfacePixels;
        }
    }
    // The colours a floor reads in: those of one in twenty of its pixels or more, not a
    // stray outline or crack.
    std::vector<uint32_t> surface;
    for (auto [c, n] : surfaceCounts)
      if (n * 20 >= surfacePixels) surface.push_back(c);
    const Image& bg = slots.currentBackground;
    std::vector<uint32_t> bgPixels;
    int worst = 0, worstY = 0;
    for (int y = 0; y < bg.height(); ++y) {
      int run = 0;
      for (int x = 0; x < bg.width(); ++x) {
        const uint32_t p = bg.argb(x, y);
        bgPixels.push_back(p);
        const bool floorLike = std::any_of(surface.begin(), surface.end(), [&](uint32_t s) { return close(p, s); });
        run = floorLike ? run + 1 : 0;
        if (run > worst) worst = run, worstY = y;
      }
    }
    EXPECT_LT(worst, longestRun) << m.name << ": a run of " << worst << " px in a floor's colours at y " << worstY;
    EXPECT_LT(spread(bgPixels), spread(tilePixels)) << m.name;
  }
}
