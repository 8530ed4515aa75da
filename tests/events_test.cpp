#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "cpu/cpu.h"
#include "screens/game.h"
#include "tests/support/fixtures.h"

namespace {

// A ledge at y = 216 across the arena: a fighter put at y = 200 stands on it.
SolidList ledge() {
  SolidList s;
  for (int c = 0; c < 30; ++c) s.push_back({c * 16, 216, 16, 16});
  return s;
}

struct Seen {
  int frame;
  MatchEvent event;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "frame " << s.frame << ": " << eventKindNames[size_t(s.event.kind)] << ' ' << s.event.x;
}

// Every event of `frames` whole frames, with the frame that reported it; fighter 1 holds
// `in1` and fighter 2 `in2` in the first frame only.
std::vector<Seen> eventsOf(Sim& sim, int frames, InputFlags in1, InputFlags in2 = {}) {
  std::vector<Seen> seen;
  for (int f = 1; f <= frames; ++f) {
    step(sim.match, f == 1 ? in1 : InputFlags{}, f == 1 ? in2 : InputFlags{}, sim.random);
    for (const MatchEvent& e : sim.match.events) seen.push_back({f, e});
  }
  return seen;
}

}  // namespace

// Each moment scripted on a small arena, and every event the frames around it report: the
// right kind at the right place, in the frame it happens, and only then.
TEST(MatchEvents, EachMomentIsReportedOnceInItsFrame) {
  using K = EventKind;
  struct Case {
    const char* what;
    std::function<void(Sim&)> setUp;
    InputFlags in1, in2;
    std::vector<Seen> want;
    bool wall = false;  // a wall 4 px ahead of fighter 1's throw to the right
  };
  // Fighter 1 stands at x 100 (its centre at 108).
  auto standing = [](bool right) { return [right](Sim& s) { s.p1().facingRight = right; }; };
  auto holding = [](BombType type) { return [type](Sim& s) { s.p1().bombType = type; }; };
  auto onPowerup = [](Sim& s) { s.p1().rect = {powerupBox.x, powerupBox.y - 4, fighterSize, fighterSize}; };
  const InputFlags shoot{.shooting = true}, bomb{.throwing = true};
  const std::vector<Case> cases = {
      {"a new match, nothing done: its first power-up is no news", [](Sim&) {}, {}, {}, {}},
      {"a shot to the right, at the muzzle", standing(true), shoot, {}, {{1, {K::Shot, 115}}}},
      {"a shot to the left", standing(false), shoot, {}, {{1, {K::Shot, 99}}}},
      {"a small bomb against the wall: thrown, bursts and hurts its thrower in one frame",
       holding(BombType::Small), bomb, {},
       {{1, {K::ThrowSmall, 119}}, {1, {K::BurstSmall, 121}}, {1, {K::Hurt, 108}}}, true},
      {"a big bomb the same way", holding(BombType::Big), bomb, {},
       {{1, {K::ThrowBig, 119}}, {1, {K::BurstBig, 122}}, {1, {K::Hurt, 108}}}, true},
      {"a shot that hits fighter 2 a frame later",
       [](Sim& s) {
         s.p1().facingRight = true;
         s.p2().rect = {125, 200, fighterSize, fighterSize};
       },
       shoot, {}, {{1, {K::Shot, 115}}, {2, {K::Hit, 133}}}},
      {"the last health shot away: the defeat and the win in the next frame",
       [](Sim& s) {
         s.p1().facingRight = true;
         s.p2().rect = {125, 200, fighterSize, fighterSize};
         s.p2().health = 1;
       },
       shoot, {}, {{1, {K::Shot, 115}}, {2, {K::Hit, 133}}, {3, {K::Defeat, 133}}, {3, {K::Win}}}},
      {"both shot down in one frame: a draw",
       [](Sim& s) {
         s.p1().facingRight = true;
         s.p2().rect = {125, 200, fighterSize, fighterSize};
         s.p2().facingRight = false;
         s.p1().health = s.p2().health = 1;
       },
       shoot, shoot,
       {{1, {K::Shot, 115}}, {1, {K::Shot, 124}}, {2, {K::Hit, 133}}, {2, {K::Hit, 108}}, {3, {K::Defeat, 108}},
        {3, {K::Defeat, 133}}, {3, {K::Draw}}}},
      {"fighter 2 falls out: the fall where it left, and the win",
       [](Sim& s) {
         s.p2().rect = {300, 254, fighterSize, fighterSize};
         s.p2().momentumY = 4;
       },
       {}, {}, {{2, {K::Fall, 308}}, {2, {K::Win}}}},
      {"a fighter down at the start is settled in the first frame",
       [](Sim& s) { s.p1().health = 0; }, {}, {}, {{1, {K::Defeat, 108}}, {1, {K::Win}}}},
      {"the timer makes a new power-up", [](Sim& s) { s.match.powerupTimer = powerupPeriod; }, {}, {},
       {{1, {K::Powerup, 240}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SolidList solids = ledge();
    if (c.wall) solids.push_back({120, 184, 16, 32});
    Sim sim(solids, {100, 200}, farAway);
    c.setUp(sim);
    EXPECT_EQ(eventsOf(sim, 12, c.in1, c.in2), c.want);
  }

  // A pickup of each kind, where the power-up was, once.
  constexpr EventKind pickups[] = {K::PickupPistol, K::PickupBomb, K::PickupSpeed, K::PickupHealth};
  for (int kind = 0; kind < powerupKindCount; ++kind) {
    SCOPED_TRACE(eventKindNames[size_t(pickups[kind])]);
    Sim sim({}, {100, 200}, farAway, normalGravity, kind);
    onPowerup(sim);
    EXPECT_EQ(eventsOf(sim, 12, {}), (std::vector<Seen>{{1, {pickups[kind], 240}}}));
  }
}

// Only the frame's own: a frame with nothing in it reports nothing, whatever came before,
// and a shot fired leftwards at the canvas's left edge still has its place.
TEST(MatchEvents, AFrameHoldsOnlyItsOwnEvents) {
  Sim sim(ledge(), {0, 200}, farAway);
  sim.p1().facingRight = false;
  step(sim.match, {.shooting = true}, {}, sim.random);
  ASSERT_EQ(sim.match.events.count, 1);
  EXPECT_EQ(*sim.match.events.begin(), (MatchEvent{EventKind::Shot, -1}));
  beginFrame(sim.match, sim.random);
  EXPECT_EQ(sim.match.events.count, 0);
}

// Stepping a copy, as the CPU's look-ahead does, leaves the original's list as it was; and
// a CPU player deciding on a busy match, every frame, never adds to what the screen reads.
TEST(MatchEvents, CopiesAndTheCpusLookAheadReportNothingToTheOriginal) {
  Sim sim(ledge(), {100, 200}, {300, 200});
  step(sim.match, {.shooting = true}, {}, sim.random);
  const std::vector<MatchEvent> before(sim.match.events.begin(), sim.match.events.end());
  Match copy = sim.match;
  for (int f = 0; f < 30; ++f) step(copy, {.shooting = true}, {.throwing = true}, sim.random);
  EXPECT_EQ(std::vector<MatchEvent>(sim.match.events.begin(), sim.match.events.end()), before);

  const Assets assets = loadAssets();
  PictureCache cache;
  ThemeSlots theme;
  resolveTheme(0, theme, cache);
  FixedDraws draws;
  Match m = newMatch(0, theme, {assets.characters[0], assets.characters[1]}, matchPictures(assets), draws);
  CpuPlayer cpu(1, CpuStrength::Hard, 5);
  std::mt19937 keys(11);
  InputFlags cpuFlags;
  int reported = 0;
  for (int f = 0; f < 400 && m.result == Result::None; ++f) {
    const unsigned bits = keys();
    step(m, {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)}, cpuFlags, draws);
    const std::vector<MatchEvent> frame(m.events.begin(), m.events.end());
    cpuFlags = cpu.decide(m);
    ASSERT_EQ(std::vector<MatchEvent>(m.events.begin(), m.events.end()), frame) << "frame " << f + 1;
    reported += int(frame.size());
  }
  EXPECT_GT(reported, 10);  // the match was busy enough to tell
}
