// pebbleclash-art: draws every picture the game reads and writes them as PNG files.
//   pebbleclash-art ASSETS_DIR            write the game's pictures under ASSETS_DIR
//   pebbleclash-art --preview OUT_DIR     also write contact sheets to look at: every map
//                                         built with both fighters at their spawn points,
//                                         the roster, and the small sprites, at 4x
#include <cstdio>
#include <filesystem>
#include <string>

#include "run/assets.h"
#include "arena/catalogue.h"
#include "tools/art/export.h"
#include "tools/art/paint.h"

namespace {

using art::Picture;

std::string slotFile(const MapEntry& m, const std::string& code) {
  for (const ThemeSlotFile& s : m.slots)
    if (code.size() == 1 && s.slot == code[0]) return std::string(m.folder) + s.file;
  return "";
}

Picture mapPreview(const art::ArtSet& set, const MapEntry& m) {
  Picture p = set.at(std::string(m.folder) + m.background);
  for (int r = 0; r < gridRows; ++r)
    for (int c = 0; c < gridColumns; ++c) {
      const std::string file = slotFile(m, (*m.grid)[r][c]);
      if (!file.empty()) p.blit(set.at(file), c * tileSize, r * tileSize);
    }
  // Both fighters start facing right: mirrored skin, mirrored pistol beside the box.
  const Picture skin = set.at(rosterPath(0)).mirrored();
  const Picture skin2 = set.at(rosterPath(7)).mirrored();
  const Picture pistol = set.at("weapons/pistol.png").mirrored();
  p.blit(skin, m.player1Spawn.x, m.player1Spawn.y);
  p.blit(pistol, m.player1Spawn.x + 15, m.player1Spawn.y);
  p.blit(skin2, m.player2Spawn.x, m.player2Spawn.y);
  p.blit(pistol, m.player2Spawn.x + 15, m.player2Spawn.y);
  p.blit(set.at("powerups/powerupSpeed.png"), 232, 64);
  return p.scaled(2);
}

Picture rosterSheet(const art::ArtSet& set) {
  Picture sheet(20 * 20 + 4, 3 * 20 + 4, art::pal::night);
  for (size_t i = 0; i < rosterNames.size(); ++i) {
    int x = 4 + int(i % 20) * 20, y = 4 + int(i / 20) * 20;
    sheet.fill(x - 2, y - 2, 20, 20, art::pal::slate);
    sheet.blit(set.at(rosterPath(i)), x, y);
  }
  return sheet.scaled(4);
}

Picture spriteSheet(const art::ArtSet& set) {
  Picture sheet(240, 80, art::pal::slate);
  int x = 4;
  for (const char* path : {"weapons/pistol.png", "weapons/bullet.png", "weapons/bomb.png", "powerups/powerupPistol.png",
                           "powerups/powerupBomb.png", "powerups/powerupSpeed.png", "powerups/powerupHealth.png",
                           "weapons/explosion.png", "weapons/explosionBig.png"}) {
    const Picture& p = set.at(path);
    sheet.blit(p, x, 4);
    x += p.w + 6;
  }
  return sheet.scaled(4);
}

void save(const Picture& p, const std::filesystem::path& path) { savePng(art::toImage(p), path.string()); }

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "--preview") {
      const art::ArtSet set = art::drawEverything();
      const std::filesystem::path out = argv[2];
      std::filesystem::create_directories(out);
      for (const MapEntry& m : catalogue()) save(mapPreview(set, m), out / (std::string("map-") + m.name + ".png"));
      save(rosterSheet(set), out / "roster.png");
      save(spriteSheet(set), out / "sprites.png");
      for (const auto& [path, picture] : set.pictures)
        if (path.rfind("ui/", 0) == 0) {
          std::string name = path.substr(3);
          save(picture.scaled(picture.w <= 120 ? 4 : 2), out / ("ui-" + name));
        }
      return 0;
    }
    if (argc != 2 || argv[1][0] == '-') {
      std::fprintf(stderr, "usage: pebbleclash-art ASSETS_DIR | pebbleclash-art --preview OUT_DIR\n");
      return 2;
    }
    art::writeAll(art::drawEverything(), argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pebbleclash-art: %s\n", e.what());
    return 1;
  }
}
