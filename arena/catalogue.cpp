#include "arena/catalogue.h"

#include <algorithm>

namespace {

const Grid jungle = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000333333000000000000333333000",
    "000000000000000000000000000000",
    "000000000000002200000000000000",
    "000000000000221122000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000022222000000222220000000",
    "000000000000000000000000000000",
    "222000000000000000000000000222",
    "111222200000002200000002222111",
    "111111122222221122222221111111",
});

const Grid iceberg = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "220000000000000000000000000022",
    "112000022222220022222220000211",
    "111000000000000000000000000111",
    "111200000000000000000000002111",
    "111100000000000000000000001111",
    "111100000000000000000000001111",
    "113330000022200002220000033311",
    "130003000000000000000000300031",
    "300000330000000000000033000003",
    "300000000000002200000000000003",
    "300300000000001100000000003003",
    "222222222222221122222222222222",
});

const Grid desert = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "030000000000000000000000000030",
    "030000000000022220000000000030",
    "222000022000001100000220000222",
    "111000210000000000000012000111",
    "111000000000000000000000000111",
    "111000000030000000030000000111",
    "111200000030300003030000002111",
    "111100000033300003330000001111",
    "111100003030000000030300001111",
    "111120003330002200033300021111",
    "111110000030021120030000011111",
    "111112222222211112222222211111",
});

const Grid ocean = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000022220000000000000",
    "000000000000011110000000000000",
    "000400040000011110000040004000",
    "000440440000211112000044044000",
    "000044400000TTTTTT000004440000",
    "040040000000TTTTTT000000040040",
    "040440000002222222200000044040",
    "044400040001111111100040004440",
    "004000044021111111120440000400",
    "004000004211111111112400000400",
    "333333332111111111111233333333",
});

// Row 6, column 17 is a cloud top like its neighbours, so the cloud it sits on is seen.
const Grid paradise = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000005000222222005000000000",
    "000050004000011110004000500000",
    "000040004000000000004000400000",
    "000030003000000000003000300000",
    "500000000000000000000000000005",
    "400000000000000000000000000004",
    "400000000000000000000000000004",
    "122000000050000000050000000221",
    "111200050030050050030050002111",
    "111100040000040040000040001111",
});

const Grid bloodbath = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "220000000000000000000000000022",
    "110022000000022220000000220011",
    "000011000000000000000000110000",
    "000000000000000000000000000000",
    "000000002200000000002200000000",
    "000000001100000000001100000000",
    "000000000000022220000000000000",
    "002220000000011110000000022200",
    "001110000000000000000000011100",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
});

const Grid voxelglen = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000006600000000000000",
    "00000000000006TT60000000000000",
    "044400000000TTTTTT000000004440",
    "044400000006TTTTTT600000004440",
    "44444000006TTTTTTTT60000044444",
    "444440000655555555556000044444",
    "00300000005TTTTTTTT50000000300",
    "0030044000TTTTTTTTTT0004400300",
    "0030044000TTTTTTTTTT0004400300",
    "222222222255555555552222222222",
    "111111111111111111111111111111",
});

const Grid moon = gridFromRows({
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "00000000000000T000000000000000",
    "000000000000022220000000000000",
    "000T00000000000000000000000000",
    "002220000000000000000000022200",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000000000000000000000000",
    "000000000020000000020000000000",
    "000000000212200002212T00000000",
    "0000T0022111122221111220000000",
    "0002222111111111111111122220T0",
    "222111111111111111111111111222",
});

}  // namespace

const Grid& mapJungle() { return jungle; }

const std::vector<MapEntry>& catalogue() {
  static const std::vector<MapEntry> maps = {
      {"Jungle", &jungle, "maps/jungle/",
       {{'1', "jungleGround.png"}, {'2', "jungleGrass.png"}, {'3', "jungleWood.png"}},
       "jungleBackground.png", {448, 192}, {16, 192}, normalGravity},
      {"Iceberg", &iceberg, "maps/iceberg/",
       {{'1', "icebergGround.png"}, {'2', "icebergGrass.png"}, {'3', "icebergBlock.png"}},
       "icebergBackground.png", {448, 224}, {16, 224}, normalGravity},
      {"Desert", &desert, "maps/desert/",
       {{'1', "desertGround.png"}, {'2', "desertSand.png"}, {'3', "desertCactus.png"}},
       "desertBackground.png", {464, 80}, {0, 80}, normalGravity},
      {"Ocean", &ocean, "maps/ocean/",
       {{'1', "oceanGround.png"}, {'2', "oceanGroundTop.png"}, {'3', "oceanSand.png"}, {'4', "oceanCoral.png"},
        {'T', "oceanGroundT.png"}},
       "oceanBackground.png", {464, 80}, {0, 80}, lowGravity},
      {"Paradise", &paradise, "maps/paradise/",
       {{'1', "paradiseCloud.png"}, {'2', "paradiseCloudTop.png"}, {'3', "paradiseColumnBottom.png"},
        {'4', "paradiseColumn.png"}, {'5', "paradiseColumnTop.png"}},
       "paradiseBackground.png", {464, 144}, {0, 144}, normalGravity},
      {"Bloodbath", &bloodbath, "maps/bloodbath/",
       {{'1', "bloodbathGround.png"}, {'2', "bloodbathGroundTop.png"}, {'3', "bloodbathBlood.png"},
        {'4', "bloodbathBloodTop.png"}},
       "bloodbathBackground.png", {464, 64}, {0, 64}, normalGravity},
      {"Voxelglen", &voxelglen, "maps/voxelglen/",
       {{'1', "voxelglenGround.png"}, {'2', "voxelglenGroundTop.png"}, {'3', "voxelglenWood.png"},
        {'4', "voxelglenLeaves.png"}, {'5', "voxelglenPlanks.png"}, {'6', "voxelglenCobble.png"},
        {'T', "voxelglenPlanksT.png"}},
       "voxelglenBackground.png", {464, 128}, {0, 128}, normalGravity},
      {"Moon", &moon, "maps/moon/",
       {{'1', "moonGround.png"}, {'2', "moonGroundTop.png"}, {'T', "moonCrater.png"}},
       "moonBackground.png", {464, 224}, {0, 224}, lowGravity},
  };
  return maps;
}

int mapIndexOf(const Grid* grid) {
  const auto& maps = catalogue();
  for (size_t i = 0; i < maps.size(); ++i) {
    if (maps[i].grid == grid) return static_cast<int>(i);
  }
  return -1;
}

double gravityOf(const Grid* grid) { return (grid == &ocean || grid == &moon) ? lowGravity : normalGravity; }

const Image& PictureCache::get(const std::string& path) {
  auto it = pictures.find(path);
  if (it == pictures.end()) it = pictures.emplace(path, loadImage(path)).first;
  return it->second;
}

void resolveTheme(const Grid* currentMap, ThemeSlots& slots, SpawnPoint& player1Spawn, SpawnPoint& player2Spawn,
                  PictureCache& cache) {
  const MapEntry& m = catalogue().at(mapIndexOf(currentMap));
  const std::string folder = m.folder;
  // Loading order decides which missing file is reported first: T, then 6 down to 1.
  std::vector<ThemeSlotFile> order = m.slots;
  std::sort(order.begin(), order.end(), [](const ThemeSlotFile& a, const ThemeSlotFile& b) {
    auto rank = [](char s) { return s == 'T' ? 100 : s - '0'; };
    return rank(a.slot) > rank(b.slot);
  });
  for (const ThemeSlotFile& f : order) slotPicture(slots, f.slot) = cache.get(folder + f.file);
  slots.currentBackground = cache.get(folder + m.background);
  player1Spawn = m.player1Spawn;
  player2Spawn = m.player2Spawn;
}
