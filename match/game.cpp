#include "match/game.h"

#include <SDL_keycode.h>

#include "app/screens.h"

namespace {

struct KeyBinding {
  int32_t key;
  InputFlags RunState::*fighter;
  bool InputFlags::*flag;
};

constexpr KeyBinding keyboardMap[] = {
    {SDLK_UP, &RunState::player1Input, &InputFlags::jumping},
    {SDLK_RIGHT, &RunState::player1Input, &InputFlags::right},
    {SDLK_LEFT, &RunState::player1Input, &InputFlags::left},
    {SDLK_RCTRL, &RunState::player1Input, &InputFlags::shooting},
    {SDLK_DOWN, &RunState::player1Input, &InputFlags::throwing},
    {SDLK_e, &RunState::player2Input, &InputFlags::jumping},
    {SDLK_f, &RunState::player2Input, &InputFlags::right},
    {SDLK_s, &RunState::player2Input, &InputFlags::left},
    {SDLK_SPACE, &RunState::player2Input, &InputFlags::shooting},
    {SDLK_d, &RunState::player2Input, &InputFlags::throwing},
};

constexpr PixelRect defeatedBox{-64, 256, fighterSize, fighterSize};
constexpr int bannerX = 140;
constexpr int bannerSkinX1 = 184, bannerSkinX2 = 280, bannerSkinY = 12;

void setUp(RunState& s, MatchState& m) {
  // A key held through set-up counts only once it is released and pressed again.
  s.player1Input = {};
  s.player2Input = {};
  m.gravity = gravityOf(s.currentMap);
  Match& w = s.match;
  w.bulletGroup.clear();
  w.bombGroup.clear();
  w.explosionGroup.clear();
  m.solids = buildArena(*s.currentMap, s.theme, s.generatedTiles);
  w.player1.emplace(s.player1Spawn, s.player1Img, s.assets.pistolImg, m.solids, m.gravity);
  w.player2.emplace(s.player2Spawn, s.player2Img, s.assets.pistolImg, m.solids, m.gravity);
  createPowerup(w, *s.platform);
  m.powerupCooldown = 0;
  s.gameGenerated = true;
}

void drawBanner(RunState& s, Player& loser, const Image& banner, const Player& winner) {
  loser.rect = defeatedBox;
  blit(banner, s.unscaledWindow, bannerX, 0);
  blit(winner.image, s.unscaledWindow, bannerSkinX1, bannerSkinY);
  blit(winner.image, s.unscaledWindow, bannerSkinX2, bannerSkinY);
}

}  // namespace

bool* inputFlagFor(RunState& s, int32_t key) {
  for (const KeyBinding& b : keyboardMap)
    if (b.key == key) return &(s.*b.fighter.*b.flag);
  return nullptr;
}

void drawActors(const Match& w, Image& canvas) {
  w.bulletGroup.drawAll(canvas);
  w.bombGroup.drawAll(canvas);
  w.powerup->draw(canvas);
  w.explosionGroup.drawAll(canvas);
  w.player1->draw(canvas, w);
  w.player2->draw(canvas, w);
}

void updateActors(Match& w, const SolidList& solids, const InputFlags& in1, const InputFlags& in2) {
  w.player1->update(in1, w);
  w.player2->update(in2, w);
  w.bulletGroup.updateAll(solids, w);
  w.bombGroup.updateAll(solids, w);
  w.explosionGroup.updateAll(w);
}

bool matchFrame(RunState& s, MatchState& m) {
  Platform& platform = *s.platform;
  Image& canvas = s.unscaledWindow;
  Match& w = s.match;

  blit(s.theme.currentBackground, canvas, 0, 0);
  if (!s.gameGenerated) setUp(s, m);
  powerupTimerStep(m.powerupCooldown, w, platform);
  drawArena(s.generatedTiles, canvas);

  // Fighter 1 is tested first: whenever it is down, fighter 2 is shown as the winner,
  // whatever fighter 2's own health.
  if (w.player1->health <= 0) {
    drawBanner(s, *w.player1, s.assets.player2win, *w.player2);
  } else if (w.player2->health <= 0) {
    drawBanner(s, *w.player2, s.assets.player1win, *w.player1);
  }

  drawActors(w, canvas);

  // The shown frame is the world before this frame's updates.
  platform.present(canvas);

  updateActors(w, m.solids, s.player1Input, s.player2Input);

  // Input read now first acts in the next frame's updates. Every pending event is handled,
  // also those after an Escape.
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) platform.quit();
    if (e.kind != Event::Kind::KeyDown && e.kind != Event::Kind::KeyUp) continue;
    const bool down = e.kind == Event::Kind::KeyDown;
    if (bool* flag = inputFlagFor(s, e.key)) *flag = down;
    if (down && e.key == SDLK_ESCAPE) m.inGame = false;
  }

  platform.show();
  platform.limitFrameRate(framesPerSecond);
  return m.inGame;
}

void game(RunState& s) {
  MatchState m;
  while (matchFrame(s, m)) {
  }
}
