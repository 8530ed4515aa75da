#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "screens/game.h"
#include "tests/support/fixtures.h"
#include "tools/replay/replay.h"

namespace {

std::string traced(const Match& m) {
  std::ostringstream out;
  traceFrame(out, 0, m);
  traceActors(out, m);
  return out.str();
}

// Inputs that keep both fighters running, jumping, shooting and bombing, changing every few
// frames, the same for every run with the same seed.
struct Inputs {
  std::mt19937 random;
  explicit Inputs(unsigned seed) : random(seed) {}
  InputFlags next() {
    const unsigned bits = random();
    return {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
  }
};

// A catalogue match, in its own theme, stepped until shots, bombs and explosions are live.
struct Busy {
  Assets assets = loadAssets();
  PictureCache cache;
  ThemeSlots theme;
  FixedDraws random;
  Match match;
  explicit Busy(int map) {
    resolveTheme(map, theme, cache);
    random.draws = {map % 4, 3, 1};
    match = newMatch(map, theme, {assets.characters[3], assets.characters[9]}, matchPictures(assets), random);
    Inputs in{unsigned(map)};
    for (int f = 0; f < 2000; ++f) {
      step(match, in.next(), in.next(), random);
      if (!match.bulletGroup.empty() && !match.bombGroup.empty() && !match.explosionGroup.empty()) break;
    }
  }
};

std::string play(Match& m, FixedDraws draws, unsigned seed, int frames, Image* canvas = nullptr) {
  Inputs in(seed);
  std::string trace;
  for (int f = 0; f < frames; ++f) {
    beginFrame(m, draws);
    if (canvas) drawMatch(m, *canvas);
    endFrame(m, in.next(), in.next());
    trace += traced(m);
  }
  return trace;
}

}  // namespace

TEST(MatchValue, ACopyIsIndependentAndStepsAsTheOriginal) {
  for (int map = 0; map < int(catalogue().size()); ++map) {
    SCOPED_TRACE(catalogue()[size_t(map)].name);
    Busy b(map);
    ASSERT_FALSE(b.match.bulletGroup.empty());
    ASSERT_FALSE(b.match.bombGroup.empty());
    ASSERT_FALSE(b.match.explosionGroup.empty());
    const std::string before = traced(b.match);

    // Stepping a copy, even into a defeat and past a new power-up, leaves the original as
    // it was.
    Match copy = b.match;
    copy.player1.health = 1;
    play(copy, b.random, 99, 1200);
    EXPECT_EQ(traced(b.match), before);
    EXPECT_EQ(copy.stage, b.match.stage);  // the arena is shared, read only

    // Two copies stepped alike stay alike, in what they hold and in what they draw.
    Match a = b.match, c = b.match;
    Image canvasA = Image::opaque(canvasW, canvasH), canvasC = Image::opaque(canvasW, canvasH);
    const std::string traceA = play(a, b.random, 7, 300, &canvasA);
    EXPECT_EQ(play(c, b.random, 7, 300, &canvasC), traceA);
    for (int y = 0; y < canvasH; ++y)
      for (int x = 0; x < canvasW; ++x) ASSERT_EQ(canvasA.argb(x, y), canvasC.argb(x, y)) << x << "," << y;
    EXPECT_EQ(traced(b.match), before);
  }
}

TEST(MatchValue, StepIsTheTwoHalvesOfAFrame) {
  Busy whole(5), halves(5);
  Inputs a(3), b(3);
  for (int f = 0; f < 1500; ++f) {
    step(whole.match, a.next(), a.next(), whole.random);
    beginFrame(halves.match, halves.random);
    endFrame(halves.match, b.next(), b.next());
  }
  EXPECT_EQ(traced(whole.match), traced(halves.match));
}

// The committed traces, from a match built from plain values and stepped with each
// script's flags: no screen, no platform.
TEST(MatchValue, PlainValuesAndTheScriptsFlagsGiveTheCommittedTraces) {
  const std::string dir = std::string(PEBBLECLASH_SOURCE) + "/tests/replays/";
  std::ifstream cases(dir + "cases");
  const Assets assets = loadAssets();
  int checked = 0;
  for (std::string line; std::getline(cases, line);) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    if (args.empty() || args[0][0] == '#') continue;
    SCOPED_TRACE(args[0]);
    const ReplayOptions o = parseArguments({args.begin() + 1, args.end() - 1});
    std::ifstream scriptFile(dir + args.back());
    const std::vector<ScriptEvent> script = parseScript(scriptFile, args.back());
    FixedDraws draws;
    draws.draws = o.draws;
    PictureCache cache;
    ThemeSlots theme;
    resolveTheme(o.map, theme, cache);
    Match m = newMatch(o.map, theme, {assets.characters[size_t(o.skin1)], assets.characters[size_t(o.skin2)]},
                       matchPictures(assets), draws);
    Controls controls;
    std::ostringstream trace;
    size_t next = 0;
    for (int f = 1; f <= o.frames; ++f) {
      step(m, controls.flags(0), controls.flags(1), draws);
      for (; next < script.size() && script[next].frame <= f; ++next)
        if (script[next].frame == f) controls.apply(eventOf(script[next]));
      traceFrame(trace, f, m);
      traceActors(trace, m);
    }
    std::stringstream want;
    want << std::ifstream(dir + args[0] + ".trace").rdbuf();
    EXPECT_TRUE(trace.str() == want.str()) << "differs from " << args[0] << ".trace";
    ++checked;
  }
  EXPECT_EQ(checked, 8);
}
