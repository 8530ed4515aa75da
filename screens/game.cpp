#include "screens/game.h"

#include <SDL_keycode.h>

#include "run/run_state.h"

namespace {

// The controller's Escape: either of the two buttons in the middle of the pad.
bool leavesMatch(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == SDLK_ESCAPE;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::Back || e.pad == PadButton::Guide);
}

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

}  // namespace

MatchPictures matchPictures(const Assets& a) {
  return {a.pistolImg,
          a.bulletImg,
          a.bombImg,
          a.explosionImg,
          a.explosionBigImg,
          {a.powerupPistol, a.powerupBomb, a.powerupSpeed, a.powerupHealth},
          a.player1win,
          a.player2win};
}

Match selectedMatch(const RunState& run) {
  const Selection& sel = run.selection;
  const std::array<Image, fighterCount> skins = {run.assets.characters.at(size_t(sel.skins[0])),
                                                 run.assets.characters.at(size_t(sel.skins[1]))};
  return newMatch(sel.map, run.theme, skins, matchPictures(run.assets), *run.platform);
}

MatchScreen::MatchScreen(RunState& r) : run(r), match(selectedMatch(r)) {}

bool MatchScreen::frame() {
  Platform& platform = *run.platform;
  beginFrame(match, platform);
  drawMatch(match, run.canvas);
  // The shown frame is the world before this frame's updates.
  platform.present(run.canvas);

  const int health1 = match.player1.health, health2 = match.player2.health;
  endFrame(match, controls.flags(0), controls.flags(1));
  rumbleOnHarm(platform, 0, health1, match.player1.health);
  rumbleOnHarm(platform, 1, health2, match.player2.health);

  // Every pending event is handled, also those after an Escape.
  bool leave = false;
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) platform.quit();
    controls.apply(e);
    if (leavesMatch(e)) leave = true;
  }
  platform.show();
  return !leave;
}

void game(RunState& run) {
  MatchScreen screen(run);
  bool more = true;
  while (more) {
    more = screen.frame();
    run.platform->limitFrameRate(framesPerSecond);
  }
}
