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
    {SDLK_UP, &RunState::player1Keys, &InputFlags::jumping},
    {SDLK_RIGHT, &RunState::player1Keys, &InputFlags::right},
    {SDLK_LEFT, &RunState::player1Keys, &InputFlags::left},
    {SDLK_RCTRL, &RunState::player1Keys, &InputFlags::shooting},
    {SDLK_DOWN, &RunState::player1Keys, &InputFlags::throwing},
    {SDLK_e, &RunState::player2Keys, &InputFlags::jumping},
    {SDLK_f, &RunState::player2Keys, &InputFlags::right},
    {SDLK_s, &RunState::player2Keys, &InputFlags::left},
    {SDLK_SPACE, &RunState::player2Keys, &InputFlags::shooting},
    {SDLK_d, &RunState::player2Keys, &InputFlags::throwing},
};

struct PadBinding {
  PadButton button;
  bool InputFlags::*flag;
};

// A controller drives its own fighter; two of its buttons may hold one flag.
constexpr PadBinding padMap[] = {
    {PadButton::StickLeft, &InputFlags::left},
    {PadButton::DpadLeft, &InputFlags::left},
    {PadButton::StickRight, &InputFlags::right},
    {PadButton::DpadRight, &InputFlags::right},
    {PadButton::South, &InputFlags::jumping},
    {PadButton::West, &InputFlags::shooting},
    {PadButton::RightTrigger, &InputFlags::shooting},
    {PadButton::East, &InputFlags::throwing},
    {PadButton::LeftTrigger, &InputFlags::throwing},
};

// The controller's Escape: either of the two buttons in the middle of the pad.
bool leavesMatch(PadButton b) { return b == PadButton::Back || b == PadButton::Guide; }

struct Rumble {
  double strength;
  int ms;
};
constexpr Rumble hurtRumble{0.45, 120};
constexpr Rumble defeatRumble{1.0, 600};

void rumbleOnHarm(Platform& platform, int fighter, int healthBefore, int healthAfter) {
  if (healthAfter >= healthBefore) return;
  const Rumble& r = healthBefore > 0 && healthAfter <= 0 ? defeatRumble : hurtRumble;
  platform.rumble(fighter, r.strength, r.ms);
}

constexpr PixelRect defeatedBox{-64, 256, fighterSize, fighterSize};
constexpr int bannerX = 140;
constexpr int bannerSkinX1 = 184, bannerSkinX2 = 280, bannerSkinY = 12;

void setUp(RunState& s, MatchState& m) {
  // A key or button held through set-up counts only once it is released and pressed again.
  s.player1Input = s.player2Input = {};
  s.player1Keys = s.player2Keys = {};
  s.pads = {};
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

InputFlags padFlags(const PadHeld& held) {
  InputFlags in;
  for (const PadBinding& b : padMap)
    if (held.has(b.button)) in.*b.flag = true;
  return in;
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

  const int health1 = w.player1->health, health2 = w.player2->health;
  updateActors(w, m.solids, s.player1Input, s.player2Input);
  rumbleOnHarm(platform, 0, health1, w.player1->health);
  rumbleOnHarm(platform, 1, health2, w.player2->health);

  // Input read now first acts in the next frame's updates. Every pending event is handled,
  // also those after an Escape.
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) platform.quit();
    const bool down = e.kind == Event::Kind::KeyDown || e.kind == Event::Kind::PadDown;
    if (e.kind == Event::Kind::KeyDown || e.kind == Event::Kind::KeyUp) {
      if (bool* flag = inputFlagFor(s, e.key)) *flag = down;
      if (down && e.key == SDLK_ESCAPE) m.inGame = false;
    }
    if (e.kind == Event::Kind::PadDown || e.kind == Event::Kind::PadUp) {
      s.pads.at(size_t(e.fighter)).set(e.pad, down);
      if (down && leavesMatch(e.pad)) m.inGame = false;
    }
  }
  s.player1Input = s.player1Keys | padFlags(s.pads[0]);
  s.player2Input = s.player2Keys | padFlags(s.pads[1]);

  platform.show();
  platform.limitFrameRate(framesPerSecond);
  return m.inGame;
}

void game(RunState& s) {
  MatchState m;
  while (matchFrame(s, m)) {
  }
}
