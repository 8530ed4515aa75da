#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>

#include "cpu/cpu.h"
#include "cpu/nav.h"
#include "gfx/random.h"
#include "match/match.h"
#include "screens/game.h"
#include "tests/support/fixtures.h"
#include "tools/replay/replay.h"

namespace {

std::string traced(int frame, const Match& m) {
  std::ostringstream out;
  traceFrame(out, frame, m);
  traceActors(out, m);
  return out.str();
}

// The match's power-up draws, counted, so that a test sees whether anyone else drew.
struct CountedDraws : RandomSource {
  SeededRandom random;
  int calls = 0;
  explicit CountedDraws(uint64_t seed) : random(seed) {}
  int uniform(int lo, int hi) override {
    ++calls;
    return random.uniform(lo, hi);
  }
};

struct Catalogued {
  Assets assets = loadAssets();
  PictureCache cache;
  Match match(int map, RandomSource& draws) {
    ThemeSlots theme;
    resolveTheme(map, theme, cache);
    return newMatch(map, theme, {assets.characters[1], assets.characters[2]}, matchPictures(assets), draws);
  }
};

}  // namespace

// These numbers are what makes a seeded match the same on every build, so they are pinned
// here, as SplitMix64 defines them.
TEST(Random, SeededSourceDrawsTheSameNumbersEverywhere) {
  SeededRandom bits(1);
  EXPECT_EQ(bits.next(), 0x910a2dec89025cc1ull);
  EXPECT_EQ(bits.next(), 0xbeeb8da1658eec67ull);
  SeededRandom kinds(1);
  std::vector<int> drawn;
  for (int i = 0; i < 12; ++i) drawn.push_back(kinds.uniform(0, 3));
  EXPECT_EQ(drawn, (std::vector<int>{1, 3, 2, 3, 1, 0, 1, 1, 0, 2, 1, 2}));

  struct Range {
    int lo, hi;
  };
  for (const Range r : {Range{0, 0}, {0, 3}, {-5, 5}, {7, 3}, {INT_MIN, INT_MAX}}) {
    SeededRandom random(99);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      const int v = random.uniform(r.lo, r.hi);
      EXPECT_GE(v, std::min(r.lo, std::max(r.lo, r.hi)));
      EXPECT_LE(v, std::max(r.lo, r.hi));
      seen.insert(v);
    }
    // A small range comes out whole; a huge one does not repeat.
    const int64_t width = int64_t(r.hi) - r.lo + 1;
    if (width >= 1 && width < 20) {
      EXPECT_EQ(int64_t(seen.size()), width) << r.lo << ".." << r.hi;
    } else if (r.hi < r.lo) {
      EXPECT_EQ(seen, std::set<int>{r.lo});
    } else {
      EXPECT_GT(seen.size(), 390u);
    }
  }
  EXPECT_NE(streamSeed(5, 0), streamSeed(5, 1));
  EXPECT_NE(streamSeed(5, 1), streamSeed(6, 1));
}

TEST(Cpu, StrengthsGoByTheirNames) {
  for (CpuStrength s : {CpuStrength::Easy, CpuStrength::Hard}) EXPECT_EQ(parseCpuStrength(cpuStrengthName(s)), s);
  for (const char* word : {"", "Hard", "medium", "easy ", "hardest"}) EXPECT_EQ(parseCpuStrength(word), std::nullopt) << word;
}

// CPU players on both sides of every map: what they hold is all that drives their fighters
// (the match plays the same again from their flags alone), they leave the match they read
// as it was, and they draw nothing from the match's random source.
TEST(Cpu, AMatchWithCpuFightersReplaysFromTheirFlagsAlone) {
  Catalogued world;
  for (int map = 0; map < int(catalogue().size()); ++map) {
    SCOPED_TRACE(catalogue()[size_t(map)].name);
    const bool hardFirst = map % 2 == 0;
    CountedDraws draws{uint64_t(map)};
    Match m = world.match(map, draws);
    CpuPlayer one(0, hardFirst ? CpuStrength::Hard : CpuStrength::Easy, 11);
    CpuPlayer two(1, hardFirst ? CpuStrength::Easy : CpuStrength::Hard, 12);
    std::vector<std::pair<InputFlags, InputFlags>> held;
    std::string trace;
    InputFlags in1, in2;
    for (int f = 1; f <= 900; ++f) {
      step(m, in1, in2, draws);
      const std::string now = traced(f, m);
      trace += now;
      in1 = one.decide(m);
      in2 = two.decide(m);
      ASSERT_EQ(traced(f, m), now) << "frame " << f;
      held.emplace_back(in1, in2);
    }
    EXPECT_EQ(draws.calls, 1);  // the first power-up's; 900 frames make no second one

    CountedDraws again{uint64_t(map)};
    Match replayed = world.match(map, again);
    std::string replayedTrace;
    InputFlags r1, r2;
    for (int f = 1; f <= 900; ++f) {
      step(replayed, r1, r2, again);
      replayedTrace += traced(f, replayed);
      std::tie(r1, r2) = held[size_t(f - 1)];
    }
    EXPECT_TRUE(replayedTrace == trace);
    EXPECT_EQ(again.calls, draws.calls);
  }
}

// A CPU player works an arena out the first time it meets it and keeps the result for the
// next match; the match plays out the same either way.
TEST(Cpu, PlaysTheSameOnAnArenaItAlreadyKnows) {
  const Assets assets = syntheticAssets();
  // An arena no other test builds: a floor, two ledges and a wall.
  SolidList solids = floorAt(15);
  for (const PixelRect& b : floorAt(10, 4, 9)) solids.push_back(b);
  for (const PixelRect& b : floorAt(7, 18, 24)) solids.push_back(b);
  solids.push_back({14 * tileSize, 14 * tileSize, tileSize, tileSize});
  const auto stage = makeStage(solids, normalGravity, {assets.characters[0], assets.characters[1]}, matchPictures(assets));
  EXPECT_EQ(knownNavGraph(solids, normalGravity), nullptr);
  auto play = [&] {
    SeededRandom draws(3);
    Match m = newMatch(stage, {448, 224}, {16, 224}, draws);
    CpuPlayer one(0, CpuStrength::Hard, 1), two(1, CpuStrength::Easy, 2);
    std::string trace;
    InputFlags in1, in2;
    for (int f = 1; f <= 600; ++f) {
      step(m, in1, in2, draws);
      trace += traced(f, m);
      in1 = one.decide(m);
      in2 = two.decide(m);
    }
    return trace;
  };
  const std::string first = play();
  EXPECT_NE(knownNavGraph(solids, normalGravity), nullptr);
  EXPECT_TRUE(play() == first);
}

// The arena's map is worked out with a ghost of the fighter: on every map, with every key
// pressed at random and the speed boost now and then, it must move exactly as the fighter
// does.
TEST(Cpu, TheGhostMovesExactlyAsTheFighter) {
  const Assets assets = syntheticAssets();
  for (int map = 0; map < int(catalogue().size()); ++map) {
    const MapEntry& entry = catalogue()[size_t(map)];
    SCOPED_TRACE(entry.name);
    std::vector<TileEntry> tiles;
    const SolidList solids = buildArena(*entry.grid, ThemeSlots{}, tiles);
    // The fighter tests through the cells of the stage's index, the ghost through every box.
    const SolidIndex nearby = SolidIndex::scanning(solids);
    const auto stage = makeStage(solids, entry.gravity, {assets.characters[0], assets.characters[1]}, matchPictures(assets));
    SeededRandom random(uint64_t(map) + 40);
    Match m = newMatch(stage, entry.player1Spawn, farAway, random);
    Ghost ghost{m.player1.rect, m.player1.momentumY, m.player1.facingRight, false, m.player1.speed};
    InputFlags in;
    for (int f = 0; f < 4000; ++f) {
      if (f % 7 == 0) {
        const int bits = random.uniform(0, 7);
        in = {bool(bits & 1), bool(bits & 2), bool(bits & 4), false, false};
      }
      if (f % 500 == 0) m.player1.speed = ghost.speed = f % 1000 ? boostedSpeed : baseSpeed;
      m.powerup.rect.x = powerupTakenX;
      endFrame(m, in, {});
      ghost.step(in, nearby, entry.gravity);
      ASSERT_EQ(ghost.rect, m.player1.rect) << "frame " << f;
      ASSERT_EQ(ghost.momentumY, m.player1.momentumY) << "frame " << f;
      ASSERT_EQ(ghost.facingRight, m.player1.facingRight) << "frame " << f;
      ASSERT_EQ(ghost.fellOut, m.player1.rect.y > canvasH) << "frame " << f;
      if (ghost.fellOut) {  // back to the start, to walk and jump some more
        m.player1 = Fighter(entry.player1Spawn, entry.gravity);
        ghost = {m.player1.rect, m.player1.momentumY, m.player1.facingRight, false, m.player1.speed};
      }
    }
  }
}

// A fair start: the CPU moves from the first frames, but fires and bombs only after a
// second (hard) or two (easy), so a new player can find their fighter first.
TEST(Cpu, HoldsItsFireForTheFirstSecondOrTwo) {
  struct Case {
    CpuStrength strength;
    int holdsFor;
  };
  for (const Case c : {Case{CpuStrength::Hard, 60}, Case{CpuStrength::Easy, 120}}) {
    for (int map : {0, 5}) {  // Jungle and Bloodbath, where the fighters start level
      Catalogued cat;
      CountedDraws draws(3);
      Match m = cat.match(map, draws);
      CpuPlayer cpu(1, c.strength, 11);
      int firstFire = -1, firstMove = -1;
      const int startX = m.player2.rect.x;
      InputFlags flags;
      for (int f = 0; f < 600 && firstFire < 0; ++f) {
        step(m, {}, flags, draws);
        if (firstMove < 0 && m.player2.rect.x != startX) firstMove = m.frames;
        flags = cpu.decide(m);
        if (flags.shooting || flags.throwing) firstFire = m.frames + 1;  // the update it acts in
      }
      EXPECT_GT(firstFire, c.holdsFor + 1) << cpuStrengthName(c.strength) << " on map " << map;
      EXPECT_GE(firstMove, 0) << cpuStrengthName(c.strength) << " on map " << map;
      EXPECT_LT(firstMove, c.holdsFor) << "it moves meanwhile";
      if (c.strength == CpuStrength::Hard) {
        EXPECT_GT(firstFire, 0) << "and fires in the end, on map " << map;
      }
    }
  }
}

// A winner caught in mid-air by the result comes down on a floor, not out of the arena,
// wherever holding one way would have saved it; then it stands and hops now and then.
TEST(Cpu, AWinnerLandsSafelyThenHops) {
  for (int map = 0; map < int(catalogue().size()); ++map) {
    Catalogued cat;
    CountedDraws draws(5);
    const Match start = cat.match(map, draws);
    CpuPlayer studied(1, CpuStrength::Hard, 3);
    for (int f = 0; f < 120; ++f) studied.decide(start);  // it learns the arena first
    for (int x = 0; x <= canvasW - fighterSize; x += 8) {
      Match won = start;
      won.player1.health = 0;
      won.player2.rect.x = x;
      won.player2.rect.y = 40;
      won.player2.momentumY = 0;
      if (firstOverlap(won.player2.rect, won.stage->solids) >= 0) continue;  // inside a wall
      // Whether holding one way (or none) all along lands it somewhere.
      bool savable = false;
      for (InputFlags hold : {InputFlags{}, InputFlags{true, false}, InputFlags{false, true}}) {
        Match test = won;
        for (int f = 0; f < 240; ++f) step(test, {}, hold, draws);
        savable = savable || test.player2.health > 0;
      }
      if (!savable) continue;
      CpuPlayer cpu = studied;
      InputFlags flags;
      int top = canvasH, standingY = -1;
      for (int f = 0; f < 400; ++f) {
        step(won, {}, flags, draws);
        flags = cpu.decide(won);
        if (f < 200) continue;  // down by now, wherever it started
        top = std::min(top, won.player2.rect.y);
        if (won.player2.momentumY == groundMomentum) standingY = won.player2.rect.y;
      }
      ASSERT_EQ(won.result, Result::Player2Won);
      EXPECT_GT(won.player2.health, 0) << "fell out from x " << x << " on " << catalogue()[size_t(map)].name;
      EXPECT_LT(top, standingY) << "no hop from x " << x << " on " << catalogue()[size_t(map)].name;
    }
  }
}

// A person's reaction time: whatever the foe does (a shot, a jump, a step), nothing the CPU
// holds changes because of it until the CPU's delay has passed. The match is forked: in one
// branch the foe does it, in the other not, and the CPU's keys must agree for that long.
TEST(Cpu, ReactsNoSoonerThanAPersonWould) {
  struct Cause {
    const char* what;
    InputFlags keys;
  };
  const Cause causes[] = {{"a shot", {false, false, false, true, false}},
                          {"a jump", {false, false, true, false, false}},
                          {"a step", {false, true, false, false, false}},
                          {"a bomb", {false, false, false, false, true}}};
  struct Strength {
    CpuStrength strength;
    int seesLate;  // the least delay it has
  };
  for (const Strength s : {Strength{CpuStrength::Hard, 10}, Strength{CpuStrength::Easy, 18}}) {
    for (int map : {0, 3, 6}) {
      Catalogued cat;
      CountedDraws draws(9);
      Match m = cat.match(map, draws);
      CpuPlayer cpu(1, s.strength, 21);
      InputFlags flags;
      for (int fork = 1; fork <= 300; ++fork) {
        step(m, {}, flags, draws);
        flags = cpu.decide(m);
        if (fork % 60 != 0) continue;
        for (const Cause& c : causes) {
          Match with = m, without = m;
          CountedDraws drawsWith = draws, drawsWithout = draws;
          CpuPlayer cpuWith = cpu, cpuWithout = cpu;
          InputFlags fWith = flags, fWithout = flags;
          for (int k = 0; k < s.seesLate; ++k) {
            step(with, k == 0 ? c.keys : InputFlags{}, fWith, drawsWith);
            step(without, {}, fWithout, drawsWithout);
            // Its own fighter it feels at once, and the banner is no sight of the cause: once
            // either differs (a hit, a foe that bombed itself), what follows may differ.
            const Fighter &a = with.player2, &b = without.player2;
            if (!(a.rect == b.rect) || a.health != b.health || a.momentumY != b.momentumY || with.result != without.result)
              break;
            fWith = cpuWith.decide(with);
            fWithout = cpuWithout.decide(without);
            ASSERT_EQ(fWith, fWithout) << c.what << " moved " << cpuStrengthName(s.strength) << " on map " << map
                                       << " " << k << " frames after it, at frame " << m.frames;
          }
        }
      }
    }
  }
}

// The bullets' start offsets make a trap at point blank: a foe standing 5 or 6 px to the left,
// facing right, hits in the very frame it fires, and nothing fired leftward from there
// reaches it; 7 or 8 px to the right, facing left, it hits a fighter with its back turned.
// A person who sets that up and stands there firing is out of it within the CPU's delay and
// a few frames: it walks out, on its own floor, and never off it.
TEST(Cpu, GetsOutOfAHugFromEitherSideWithinItsDelay) {
  // At point blank (within 12 px), level: what a shot fired now hits. Further off, a fighter
  // with its back to the foe is no trap: it turns round.
  auto hits = [](const Fighter& shooter, const Fighter& target) {
    const int dx = target.rect.x - shooter.rect.x;
    return target.rect.y == shooter.rect.y && std::abs(dx) <= 12 && (shooter.facingRight ? dx >= 5 : dx <= -7);
  };
  struct Hug {
    const char* side;
    int offset;  // the foe's x less the CPU's
    bool foeFacesRight;
  };
  struct Strength {
    CpuStrength strength;
    int seesLate;  // the most delay it has
  };
  for (const Strength s : {Strength{CpuStrength::Hard, 12}, Strength{CpuStrength::Easy, 24}}) {
    for (int map = 0; map < int(catalogue().size()); ++map) {
      Catalogued cat;
      CountedDraws draws(4);
      const Match start = cat.match(map, draws);
      CpuPlayer studied(1, s.strength, 8);
      for (int f = 0; f < 120; ++f) studied.decide(start);  // it learns the arena first
      const std::shared_ptr<const NavGraph> nav = knownNavGraph(start.stage->solids, start.stage->gravity);
      ASSERT_TRUE(nav);
      for (const Hug hug : {Hug{"left", -6, true}, Hug{"right", 7, false}}) {
        int tried = 0;
        for (const NavNode& n : nav->nodes) {
          if (tried == 3) break;
          if (n.x < 40 || n.x > canvasW - fighterSize - 40) continue;
          Match m = start;
          m.frames = 300;  // well past the fair start
          m.player2.rect.x = n.x;
          m.player2.rect.y = n.y;
          m.player2.facingRight = false;
          m.player1.rect.x = n.x + hug.offset;
          m.player1.rect.y = n.y;
          m.player1.facingRight = hug.foeFacesRight;
          const InputFlags fires{false, false, false, true, false};
          // Both stand there, on one floor.
          m.player1.momentumY = m.player2.momentumY = groundMomentum;
          Match probe = m;
          step(probe, {}, {}, draws);
          step(probe, {}, {}, draws);
          if (probe.player1.rect.y != n.y || probe.player2.rect.y != n.y || probe.player1.momentumY != groundMomentum ||
              probe.player2.momentumY != groundMomentum)
            continue;
          ++tried;
          CpuPlayer cpu = studied;
          InputFlags flags;
          int left = -1;
          for (int f = 1; f <= 90 && m.player2.health > 0; ++f) {
            step(m, fires, flags, draws);
            flags = cpu.decide(m);
            if (left < 0 && !(hits(m.player1, m.player2) && !hits(m.player2, m.player1))) left = f;
          }
          const std::string where = std::string(cpuStrengthName(s.strength)) + " hugged from the " + hug.side + " at x " +
                                    std::to_string(n.x) + " on " + catalogue()[size_t(map)].name;
          EXPECT_GE(left, 1) << where << ": never left";
          EXPECT_LE(left, s.seesLate + 8) << where;
          EXPECT_LE(m.player2.rect.y, canvasH) << where << ": fell out";
        }
        EXPECT_GT(tried, 0) << "no floor for the hug on " << catalogue()[size_t(map)].name;
      }
    }
  }
}

// The foe is seen a moment late, so a bomb thrown at one that has just come near may burst on
// it at once, inside a burst that takes the thrower too. A fighter that one burst brings down
// throws no bomb with the foe that near: against a foe that walks up to it and stands there, it
// never goes down.
TEST(Cpu, NeverBombsItselfDownBesideTheFoe) {
  for (const CpuStrength strength : {CpuStrength::Hard, CpuStrength::Easy}) {
    for (int map : {0, 1, 3, 4, 6}) {  // the maps with a floor wide enough for the walk
      Catalogued cat;
      CountedDraws draws(6);
      const Match start = cat.match(map, draws);
      CpuPlayer studied(1, strength, 5);
      for (int f = 0; f < 120; ++f) studied.decide(start);  // it learns the arena first
      const std::shared_ptr<const NavGraph> nav = knownNavGraph(start.stage->solids, start.stage->gravity);
      ASSERT_TRUE(nav);
      int tried = 0;
      for (const NavNode& n : nav->nodes) {
        if (tried == 6) break;
        if (n.x < 90 || n.x > canvasW - fighterSize - 90) continue;
        for (const int side : {-1, 1}) {
          constexpr int walks = 25, stopsAt = 20;  // from 70 px away to 20
          Match m = start;
          m.frames = 300;  // well past the fair start
          m.player2.rect = {n.x, n.y, fighterSize, fighterSize};
          m.player1.rect = {n.x + side * (stopsAt + baseSpeed * walks), n.y, fighterSize, fighterSize};
          m.player1.momentumY = m.player2.momentumY = groundMomentum;
          m.player1.facingRight = side < 0;
          m.player2.facingRight = side > 0;
          m.player1.health = 2;  // down to its last hits: worth a bomb, were it not so near
          m.player2.health = explosionDamage;
          // Both stand on one floor, and the foe's walk keeps to it.
          Match probe = m;
          for (int f = 0; f < walks + 2; ++f) step(probe, {f < walks && side < 0, f < walks && side > 0, false, false, false}, {}, draws);
          if (probe.player1.rect.y != n.y || probe.player2.rect.y != n.y || probe.player1.rect.x != n.x + side * stopsAt)
            continue;
          ++tried;
          // It has watched the two stand there for longer than its delay.
          CpuPlayer cpu = studied;
          for (int f = 0; f < 30; ++f) cpu.decide(m);
          InputFlags flags;
          for (int f = 0; f < 300 && m.player1.health > 0; ++f) {
            const bool walking = f < walks;
            step(m, {walking && side < 0, walking && side > 0, false, false, false}, flags, draws);
            flags = cpu.decide(m);
          }
          EXPECT_GT(m.player2.health, 0) << cpuStrengthName(strength) << " bombed itself down from x " << n.x
                                         << " with the foe coming from the " << (side < 0 ? "left" : "right") << " on "
                                         << catalogue()[size_t(map)].name;
        }
      }
      EXPECT_GT(tried, 0) << "no floor on " << catalogue()[size_t(map)].name;
    }
  }
}

// A foe that keeps its place beside this fighter whatever it does, 5 or 6 px to its left facing
// right or 7 or 8 px to its right facing left, and fires every chance, follows any walk out of
// the spot in the next frame. Hard presses on through its side instead, on a long floor, and
// has dealt more than it took by the time one of them is down, or eleven seconds are up.
TEST(Cpu, PressesOnThroughAFoeThatKeepsBesideIt) {
  const Assets assets = syntheticAssets();
  const SolidList solids = floorAt(15);
  const auto stage = makeStage(solids, normalGravity, {assets.characters[0], assets.characters[1]}, matchPictures(assets));
  for (const int side : {-1, 1}) {
    SeededRandom draws(4);
    Match m = newMatch(stage, {240, 224}, {240, 224}, draws);
    m.frames = 300;  // well past the fair start
    m.player1.rect.x = 240 + (side < 0 ? -6 : 7);
    m.player1.facingRight = side < 0;
    m.player2.facingRight = side > 0;
    CpuPlayer cpu(1, CpuStrength::Hard, 9);
    InputFlags mine, theirs;
    for (int f = 0; f < 660 && m.player1.health > 0 && m.player2.health > 0; ++f) {
      step(m, theirs, mine, draws);
      mine = cpu.decide(m);
      // The foe's keys for the next frame, from the match as it now is.
      const Fighter &foe = m.player1, &me = m.player2;
      const int nearX = side < 0 ? me.rect.x - 6 : me.rect.x + 7;
      const bool facesIt = side < 0 ? foe.facingRight : !foe.facingRight;
      const int dir = foe.rect.x < nearX ? 1 : foe.rect.x > nearX + 1 ? -1 : facesIt ? 0 : side;
      theirs = {dir > 0, dir < 0, false, facesIt, false};
    }
    const int dealt = maxHealth - m.player1.health, taken = maxHealth - m.player2.health;
    EXPECT_GT(dealt, taken) << "held from the " << (side < 0 ? "left" : "right");
  }
}

// The same foe on this fighter's left fires in step with its pistol, and hard steps in the very
// frame it fires, out of the shot's reach, and shoots two frames on, when the foe has stepped
// out of its spot facing away: it wins with a wall five tiles to its left,
// where walking on through the foe's side soon meets the wall.
TEST(Cpu, StepsInTimeWithTheShotsOfAFoeOnItsLeft) {
  const Assets assets = syntheticAssets();
  SolidList solids = floorAt(15);
  for (int row : {12, 13, 14})
    for (const PixelRect& b : floorAt(row, 9, 9)) solids.push_back(b);
  const auto stage = makeStage(solids, normalGravity, {assets.characters[0], assets.characters[1]}, matchPictures(assets));
  SeededRandom draws(4);
  Match m = newMatch(stage, {240, 224}, {240, 224}, draws);
  m.frames = 300;  // well past the fair start
  m.player1.rect.x = 240 - 6;
  m.player1.facingRight = true;
  m.player2.facingRight = false;
  CpuPlayer cpu(1, CpuStrength::Hard, 9);
  InputFlags mine, theirs;
  int leftmost = m.player2.rect.x;
  for (int f = 0; f < 660 && m.player1.health > 0 && m.player2.health > 0; ++f) {
    step(m, theirs, mine, draws);
    mine = cpu.decide(m);
    leftmost = std::min(leftmost, m.player2.rect.x);
    const Fighter &foe = m.player1, &me = m.player2;
    const int nearX = me.rect.x - 6;
    const int dir = foe.rect.x < nearX ? 1 : foe.rect.x > nearX + 1 ? -1 : foe.facingRight ? 0 : -1;
    theirs = {dir > 0, dir < 0, false, foe.facingRight, false};
  }
  const int dealt = maxHealth - m.player1.health, taken = maxHealth - m.player2.health;
  EXPECT_EQ(dealt, maxHealth);
  EXPECT_LT(taken, 3 * maxHealth / 4);
  EXPECT_GT(leftmost, 10 * tileSize) << "walked on through the foe's side to the wall";
}
