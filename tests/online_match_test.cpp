#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "online/simulated_link.h"
#include "screens/online_match.h"
#include "tests/support/screens.h"
#include "tests/support/stand_in_link.h"

namespace {

// Paradise, where a fighter that walks left from its spawn falls out within a second.
constexpr int paradise = 4;

// Two players' screens over a simulated path, each on its own platform, stepped frame by
// frame together: the path's clock follows the frames, as the screens' own does.
struct Pair {
  SimulatedPath path;
  std::array<ScreenRun, 2> runs;
  std::array<StandInAccess, 2> access;
  std::array<std::optional<OnlineMatchScreen>, 2> screens;
  std::array<bool, 2> on{true, true};
  int frames = 0;

  explicit Pair(Start start = {42, 0, 3, 9}, LinkFaults faults = {}, std::optional<Start> joinerStart = std::nullopt)
      : path(faults, 7) {
    for (int side = 0; side < 2; ++side) {
      access[size_t(side)].access.keepReport = [this, side](const std::string& s) { reports[size_t(side)].push_back(s); };
      screens[size_t(side)].emplace(runs[size_t(side)].s(), access[size_t(side)].access,
                                    OnlineStart{std::make_unique<LentLink>(path.end(side)), side,
                                                side == 1 && joinerStart ? *joinerStart : start, "K7M2QX"});
    }
  }
  std::array<std::vector<std::string>, 2> reports;
  // One frame on both sides still stepped, with each one's events.
  void step(std::vector<Event> host = {}, std::vector<Event> joiner = {}, std::array<bool, 2> stepped = {true, true}) {
    path.setTime(frames * 1000.0 / framesPerSecond);
    ++frames;
    const std::vector<Event>* events[2] = {&host, &joiner};
    for (size_t side = 0; side < 2; ++side) {
      if (!on[side] || !stepped[side]) continue;
      ScriptedPlatform& p = runs[side].platform;
      p.frame(size_t(p.drains)).events = *events[side];
      on[side] = screens[side]->frame();
    }
  }
  void run(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  const Session& session(int side) const { return screens[size_t(side)]->session(); }
  const Image& shown(int side) const { return runs[size_t(side)].platform.lastPresented; }
};

}  // namespace

// Each player steers their own fighter with fighter 1's keys; fighter 2's keys do nothing
// online. Both sides confirm the same flags.
TEST(OnlineMatch, EachSideSteersItsOwnFighterWithFighterOnesKeys) {
  Pair pair;
  const int x1 = pair.session(0).match().player1.rect.x, x2 = pair.session(0).match().player2.rect.x;
  pair.step({keyDown(SDLK_RIGHT)}, {keyDown(SDLK_LEFT), keyDown('f')});
  pair.run(40);
  pair.step({keyUp(SDLK_RIGHT)}, {keyUp(SDLK_LEFT), keyUp('f')});
  pair.run(30);
  for (int side = 0; side < 2; ++side) {
    const Match& m = pair.session(side).match();
    EXPECT_GT(m.player1.rect.x, x1) << side;
    EXPECT_LT(m.player2.rect.x, x2) << side;
  }
  const int confirmed = std::min(pair.session(0).confirmedFrame(), pair.session(1).confirmedFrame());
  ASSERT_GT(confirmed, 60);
  for (int f = 0; f < 2; ++f) {
    std::vector<InputFlags> a = pair.session(0).confirmedFlags(f), b = pair.session(1).confirmedFlags(f);
    a.resize(size_t(confirmed));
    b.resize(size_t(confirmed));
    EXPECT_EQ(a, b) << f;
    bool moved = false;
    for (const InputFlags& in : a) moved = moved || in.right || in.left;
    EXPECT_TRUE(moved) << f;
  }
}

// No pause online: P, Pause and a lost focus leave the match running on both sides.
TEST(OnlineMatch, NothingPauses) {
  Pair pair;
  pair.run(10);
  const int before = pair.session(0).frame();
  pair.step({keyDown('p'), Event{Event::Kind::FocusLost}}, {keyDown(SDLK_PAUSE), padDown(0, PadButton::Start)});
  pair.run(30);
  EXPECT_GE(pair.session(0).frame(), before + 25);
  EXPECT_GE(pair.session(1).frame(), before + 25);
  EXPECT_TRUE(pair.runs[0].platform.plays.empty() ||
              std::none_of(pair.runs[0].platform.plays.begin(), pair.runs[0].platform.plays.end(),
                           [](const ScriptedPlatform::Play& p) { return p.effect == Effect::Pause; }));
  EXPECT_EQ(pair.screens[0]->ending(), "");
}

// Escape leaves at once, for the menu; the other side sees OPPONENT LEFT and goes back to
// the menu on any key.
TEST(OnlineMatch, EscapeLeavesAndTheOtherSeesOpponentLeft) {
  Pair pair;
  pair.run(20);
  pair.step({keyDown(SDLK_ESCAPE)});
  EXPECT_FALSE(pair.on[0]);
  pair.run(5);
  EXPECT_EQ(pair.screens[1]->ending(), "OPPONENT LEFT");
  EXPECT_TRUE(canvasSays(pair.shown(1), "OPPONENT LEFT"));
  EXPECT_EQ(pair.access[1].reported, std::vector<std::string>{"OPPONENT LEFT"});
  pair.run(100);
  EXPECT_TRUE(pair.on[1]);  // it waits for the player, not a clock
  pair.step({}, {keyDown('x')});
  EXPECT_FALSE(pair.on[1]);
}

// A friend who goes silent (their side stopped, their network gone) is a lost connection
// after 3 s, and any key goes back to the menu.
TEST(OnlineMatch, ThreeSecondsOfSilenceIsAConnectionLost) {
  Pair pair;
  pair.run(20);
  for (int i = 0; i < 170; ++i) pair.step({}, {}, {false, true});
  EXPECT_EQ(pair.screens[1]->ending(), "") << "lost before 3 s";
  for (int i = 0; i < 20; ++i) pair.step({}, {}, {false, true});
  EXPECT_EQ(pair.screens[1]->ending(), "CONNECTION LOST");
  EXPECT_TRUE(canvasSays(pair.shown(1), "CONNECTION LOST"));
  pair.step({}, {padDown(0, PadButton::South)}, {false, true});
  EXPECT_FALSE(pair.on[1]);
}

// The round trip shows in a corner once the first answer is in.
TEST(OnlineMatch, TheRoundTripShowsInACorner) {
  LinkFaults far;
  far.delayMs = 50;
  Pair pair({42, 0, 3, 9}, far);
  pair.step();
  EXPECT_TRUE(canvasSays(pair.shown(0), "- MS"));
  pair.run(180);
  const double rtt = pair.session(0).rttMs();
  EXPECT_GT(rtt, 80);
  EXPECT_LT(rtt, 160);
  EXPECT_TRUE(canvasSays(pair.shown(0), std::to_string(int(rtt + 0.5)) + " MS"));
}

// After a result Enter on both sides is a rematch, counted in the tally as offline, and the
// rematch is the same match on both sides whichever side asked first.
TEST(OnlineMatch, EnterOnBothSidesIsARematch) {
  for (const int first : {0, 1}) {
    Pair pair({42, paradise, 3, 9});
    pair.step({keyDown(SDLK_LEFT)});
    pair.run(120);
    pair.step({keyUp(SDLK_LEFT)});
    pair.run(20);
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(pair.session(side).match().result, Result::Player2Won) << first << side;
      EXPECT_EQ(pair.runs[size_t(side)].s().wins, (std::array<int, 2>{0, 1})) << first << side;
    }
    std::vector<Event> enter = {keyDown(SDLK_RETURN)};
    pair.step(first == 0 ? enter : std::vector<Event>{}, first == 1 ? enter : std::vector<Event>{});
    pair.run(30);
    EXPECT_TRUE(pair.screens[size_t(first)]->rematchAsked()) << first;
    EXPECT_TRUE(canvasSays(pair.shown(first), "WAITING FOR YOUR FRIEND'S ENTER")) << first;
    EXPECT_EQ(pair.screens[0]->rematches(), 0);
    pair.step(first == 1 ? enter : std::vector<Event>{}, first == 0 ? enter : std::vector<Event>{});
    pair.run(5);
    // Both play the new match, frame for frame alike, and the old one's talk never reaches it.
    pair.step({keyDown(SDLK_LEFT)}, {keyDown(SDLK_UP)});
    pair.run(60);
    pair.step({keyUp(SDLK_LEFT)}, {keyUp(SDLK_UP)});
    pair.run(30);
    for (int side = 0; side < 2; ++side) {
      EXPECT_EQ(pair.screens[size_t(side)]->rematches(), 1) << first << side;
      EXPECT_EQ(pair.screens[size_t(side)]->ending(), "") << first << side;
      EXPECT_EQ(pair.session(side).state(), SessionState::Running) << first << side;
      EXPECT_EQ(pair.session(side).match().result, Result::Player2Won) << first << side;
      EXPECT_EQ(pair.runs[size_t(side)].s().wins, (std::array<int, 2>{0, 2})) << first << side;
    }
    EXPECT_GT(pair.session(0).stats().checksumsMatched, 0);
    EXPECT_EQ(pair.session(0).stats().dropped, 0);
  }
}

// Two sides whose matches part (here: told different seeds) stop with OUT OF SYNC, each
// keeping a report that starts with its seed and holds the confirmed flags as a script.
TEST(OnlineMatch, OutOfSyncStopsBothAndKeepsAReport) {
  Pair pair({42, 0, 3, 9}, {}, Start{43, 0, 3, 9});
  pair.step({keyDown(SDLK_RIGHT)});
  pair.run(120);
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(pair.screens[size_t(side)]->ending(), "OUT OF SYNC") << side;
    EXPECT_TRUE(canvasSays(pair.shown(side), "OUT OF SYNC")) << side;
    ASSERT_EQ(pair.reports[size_t(side)].size(), 1u) << side;
    const std::string& report = pair.reports[size_t(side)][0];
    EXPECT_EQ(report.rfind(side == 0 ? "seed 42\n" : "seed 43\n", 0), 0u) << report;
    EXPECT_NE(report.find("out of sync at frame 30"), std::string::npos) << report;
    EXPECT_NE(report.find("right"), std::string::npos) << report;
    ASSERT_EQ(pair.access[size_t(side)].reported.size(), 2u) << side;
    EXPECT_EQ(pair.access[size_t(side)].reported[1], "OUT OF SYNC") << side;
  }
}
