#include "screens/game.h"

#include <string>

#include "gfx/keys.h"
#include "gfx/random.h"
#include "run/run_state.h"
#include "screens/overlay.h"
#include "screens/sounds.h"

namespace {

// The controller's Escape: either of the two buttons in the middle of the pad.
bool leavesMatch(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::escape;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::Back || e.pad == PadButton::Guide);
}

// P, Pause, or Start on a controller while the fight is on; once the banner is up a
// controller's Start asks for the rematch instead.
bool togglesPause(const Event& e, bool decided) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::p || e.key == key::pause;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::Start && !decided;
}

bool asksForRematch(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == key::ret || e.key == key::keypadEnter;
  return e.kind == Event::Kind::PadDown && e.pad == PadButton::Start;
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

constexpr int bannerX = 140;

// A fighter's wins in the tally's glyphs, centred on x.
void drawWins(const Assets& a, int wins, int centreX, int y, Image& canvas) {
  const std::string digits = std::to_string(wins);
  int x = centreX - int(digits.size()) * tallyGlyphW / 2;
  for (char c : digits) {
    blit(a.digitImgs[size_t(c - '0')], canvas, x, y);
    x += tallyGlyphW;
  }
}

}  // namespace

void drawTallyAndHint(const Assets& a, const std::array<int, fighterCount>& wins, Image& canvas) {
  drawWins(a, wins[0], bannerX + bannerTallyX1, bannerTallyY, canvas);
  drawWins(a, wins[1], bannerX + bannerTallyX2, bannerTallyY, canvas);
  blit(a.rematchHintImg, canvas, (canvasW - a.rematchHintImg.width()) / 2, bannerHintY);
}

MatchPictures matchPictures(const Assets& a) {
  return {a.pistolImg,
          a.bulletImg,
          a.bombImg,
          a.explosionImg,
          a.explosionBigImg,
          {a.powerupPistol, a.powerupBomb, a.powerupSpeed, a.powerupHealth},
          a.player1win,
          a.player2win,
          a.drawBannerImg,
          {a.player1TagImg, a.player2TagImg}};
}

Match selectedMatch(const RunState& run) {
  const Selection& sel = run.selection;
  const std::array<Image, fighterCount> skins = {run.assets.characters.at(size_t(sel.skins[0])),
                                                 run.assets.characters.at(size_t(sel.skins[1]))};
  return newMatch(sel.map, run.theme, skins, matchPictures(run.assets), *run.platform);
}

MatchScreen::MatchScreen(RunState& r) : run(r) {
  setUp();
  r.platform->showPointer(false);
}

void MatchScreen::setUp() {
  match = selectedMatch(run);
  if (run.selection.pilots != run.tallyPilots) {
    run.wins = {};
    run.tallyPilots = run.selection.pilots;
  }
  controls = {};
  cpuFlags = {};
  // Each fighter's player draws from its own stream of the run's seed, as the replay tool's
  // --seed gives them, so a seeded page plays its first match as the replay tool does.
  for (int f = 0; f < fighterCount; ++f) {
    const Pilot pilot = run.selection.pilots[size_t(f)];
    if (pilot == Pilot::Person)
      cpus[size_t(f)].reset();
    else
      cpus[size_t(f)].emplace(f, pilot == Pilot::CpuHard ? CpuStrength::Hard : CpuStrength::Easy,
                              streamSeed(run.cpuSeed, uint64_t(f) + 1));
  }
  ++run.cpuSeed;
}

InputFlags MatchScreen::flagsFor(int fighter) const {
  return cpus[size_t(fighter)] ? cpuFlags[size_t(fighter)] : controls.flags(fighter);
}

bool MatchScreen::frame() {
  Platform& platform = *run.platform;
  const bool steps = !paused;  // a pause asked for in this frame's events starts with the next
  if (steps) {
    const Result before = match.result;
    beginFrame(match, platform);
    if (before == Result::None && match.result == Result::Player1Won) ++run.wins[0];
    if (before == Result::None && match.result == Result::Player2Won) ++run.wins[1];
  }
  drawMatch(match, run.canvas);
  if (match.result != Result::None) drawTallyAndHint(run.assets, run.wins, run.canvas);
  if (paused) {
    dimCanvas(run.canvas);
    drawCentred(run.assets.pausedImg, run.canvas);
  }
  // The shown frame is the world before this frame's updates.
  platform.present(run.canvas);

  if (steps) {
    const int health1 = match.player1.health, health2 = match.player2.health;
    endFrame(match, flagsFor(0), flagsFor(1));
    rumbleOnHarm(platform, 0, health1, match.player1.health);
    rumbleOnHarm(platform, 1, health2, match.player2.health);
    // Only the match on screen is heard: the CPU's look-ahead copies keep their events.
    playEvents(platform, match.events);
  }

  // Every pending event is handled, also those after an Escape; keys and buttons set the
  // held flags during a pause too.
  bool leave = false, rematch = false;
  const bool decided = match.result != Result::None;
  for (const Event& e : platform.drainEvents()) {
    if (e.kind == Event::Kind::Quit) platform.quit();
    soundKey(run, e);
    controls.apply(e);
    if (leavesMatch(e)) leave = true;
    if (togglesPause(e, decided)) {
      paused = !paused;
      platform.play(paused ? Effect::Pause : Effect::Resume, 0);
    }
    // A window left behind makes no sound of its own.
    if (e.kind == Event::Kind::FocusLost) paused = true;
    if (decided && asksForRematch(e)) rematch = true;
  }
  // A CPU player decides on the world as the updates left it, as a person reads the picture.
  if (steps)
    for (int f = 0; f < fighterCount; ++f)
      if (cpus[size_t(f)]) cpuFlags[size_t(f)] = cpus[size_t(f)]->decide(match);
  platform.show();
  if (rematch && !leave) {
    setUp();
    paused = false;
  }
  // What the match still rings with ends with it.
  if (leave) platform.stopSounds();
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
