#include "run/assets.h"

#include <functional>
#include <utility>

std::string rosterPath(size_t index) { return "characters/character" + std::string(rosterNames.at(index)) + ".png"; }

std::string controlPath(int fighter, int choice) {
  static constexpr const char* names[controlChoiceCount] = {"you", "cpuEasy", "cpuHard"};
  return "ui/player" + std::to_string(fighter + 1) + names[choice] + ".png";
}

namespace {

// One table drives both the path list and the loader, so they cannot drift apart.
std::vector<std::pair<std::string, std::function<Image&(Assets&)>>> assetTable() {
  std::vector<std::pair<std::string, std::function<Image&(Assets&)>>> t = {
      {"ui/title.png", [](Assets& a) -> Image& { return a.titleImg; }},
      {"ui/menu.png", [](Assets& a) -> Image& { return a.menuImg; }},
      {"ui/selectorLong.png", [](Assets& a) -> Image& { return a.selectorLongImg; }},
      {"ui/selectorShort.png", [](Assets& a) -> Image& { return a.selectorShortImg; }},
      {"ui/player1win.png", [](Assets& a) -> Image& { return a.player1win; }},
      {"ui/player2win.png", [](Assets& a) -> Image& { return a.player2win; }},
      {"weapons/pistol.png", [](Assets& a) -> Image& { return a.pistolImg; }},
      {"weapons/bullet.png", [](Assets& a) -> Image& { return a.bulletImg; }},
      {"weapons/bomb.png", [](Assets& a) -> Image& { return a.bombImg; }},
      {"weapons/explosion.png", [](Assets& a) -> Image& { return a.explosionImg; }},
      {"weapons/explosionBig.png", [](Assets& a) -> Image& { return a.explosionBigImg; }},
  };
  for (size_t i = 0; i < rosterNames.size(); ++i) {
    t.emplace_back(rosterPath(i), [i](Assets& a) -> Image& { return a.characters[i]; });
  }
  t.emplace_back("powerups/powerupPistol.png", [](Assets& a) -> Image& { return a.powerupPistol; });
  t.emplace_back("powerups/powerupBomb.png", [](Assets& a) -> Image& { return a.powerupBomb; });
  t.emplace_back("powerups/powerupSpeed.png", [](Assets& a) -> Image& { return a.powerupSpeed; });
  t.emplace_back("powerups/powerupHealth.png", [](Assets& a) -> Image& { return a.powerupHealth; });
  return t;
}

// After the pad mark: what the match and the menu draw over themselves.
std::vector<std::pair<std::string, std::function<Image&(Assets&)>>> overlayTable() {
  std::vector<std::pair<std::string, std::function<Image&(Assets&)>>> t = {
      {padWaitingPath, [](Assets& a) -> Image& { return a.padWaitingImg; }},
      {"ui/player1tag.png", [](Assets& a) -> Image& { return a.player1TagImg; }},
      {"ui/player2tag.png", [](Assets& a) -> Image& { return a.player2TagImg; }},
      {"ui/draw.png", [](Assets& a) -> Image& { return a.drawBannerImg; }},
      {"ui/rematchHint.png", [](Assets& a) -> Image& { return a.rematchHintImg; }},
      {"ui/digits.png", [](Assets& a) -> Image& { return a.digitsImg; }},
      {"ui/paused.png", [](Assets& a) -> Image& { return a.pausedImg; }},
      {"ui/quitQuestion.png", [](Assets& a) -> Image& { return a.quitQuestionImg; }},
      {fontPath, [](Assets& a) -> Image& { return a.fontImg; }},
  };
  for (int f = 0; f < 2; ++f)
    for (int c = 0; c < controlChoiceCount; ++c)
      t.emplace_back(controlPath(f, c), [f, c](Assets& a) -> Image& { return a.controlImgs[size_t(f)][size_t(c)]; });
  for (size_t on = 0; on < speakerPaths.size(); ++on)
    t.emplace_back(speakerPaths[on], [on](Assets& a) -> Image& { return a.speakerImgs[on]; });
  return t;
}

}  // namespace

std::vector<std::string> overlayPaths() {
  std::vector<std::string> paths;
  for (auto& [path, slot] : overlayTable()) paths.push_back(path);
  return paths;
}

std::vector<std::string> assetTablePaths() {
  std::vector<std::string> paths;
  for (auto& [path, slot] : assetTable()) paths.push_back(path);
  return paths;
}

Assets loadAssets() {
  Assets a;
  a.characters.resize(rosterNames.size());
  for (auto& [path, slot] : assetTable()) slot(a) = loadImage(path);
  a.padMarkImg = loadImage(padMarkPath);
  for (auto& [path, slot] : overlayTable()) slot(a) = loadImage(path);
  for (int i = 0; i < tallyGlyphCount; ++i)
    a.digitImgs[size_t(i)] = cropped(a.digitsImg, {i * tallyGlyphW, 0, tallyGlyphW, tallyGlyphH});
  const PixelRect firstCell[fontStyleCount] = {{0, fontWhiteY, fontSmallW, fontSmallH},
                                               {0, fontYellowY, fontSmallW, fontSmallH},
                                               {0, fontBigY, fontBigW, fontBigH}};
  for (int style = 0; style < fontStyleCount; ++style)
    for (size_t i = 0; i < fontCharacters.size(); ++i) {
      PixelRect cell = firstCell[style];
      cell.x = int(i) * cell.w;
      a.fontGlyphs[size_t(style)].push_back(cropped(a.fontImg, cell));
    }
  return a;
}
