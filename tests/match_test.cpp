#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <algorithm>
#include <sstream>

#include "tools/replay/replay.h"

#include "tests/support/screens.h"

namespace {

// A match on the chosen map, run frame by frame through the match screen's own frame; the
// screen is set up as the first frame starts, as the screen sequence does it.
struct MatchRun : ScreenRun {
  std::optional<MatchScreen> screen;
  explicit MatchRun(int map = 0) {
    s().selection = {map, {0, 1}};
    resolveTheme(map, s().theme, s().themePictures);
  }
  // Runs frame n (1-based) with the events its drain will return.
  bool frame(std::vector<Event> events = {}) {
    platform.frame(size_t(platform.drains)).events = std::move(events);
    if (!screen) screen.emplace(s());
    return screen->frame();
  }
  Match& match() { return screen->match; }
  Fighter& p1() { return match().player1; }
  Fighter& p2() { return match().player2; }
  // What the fighter's next update reads.
  InputFlags held(int fighter) const { return screen->controls.flags(fighter); }
};

}  // namespace

TEST(Match, SetUpOnTheFirstFrame) {
  MatchRun run(3);
  run.frame();
  EXPECT_EQ(run.match().stage->solids.size(), 132u);
  EXPECT_EQ(run.match().stage->tiles.size(), 144u);
  EXPECT_EQ(run.match().stage->gravity, lowGravity);
  EXPECT_EQ(run.p1().rect.x, 464);
  EXPECT_EQ(run.match().powerup.rect, (PixelRect{232, 64, 16, 16}));
  EXPECT_EQ(run.match().powerupTimer, 1);
}

TEST(Match, InputReadInOneFrameActsInTheNext) {
  MatchRun run;
  run.frame();
  const int x0 = run.p1().rect.x;
  run.frame({keyDown(SDLK_LEFT)});  // frame 2's drain
  EXPECT_EQ(run.p1().rect.x, x0);
  EXPECT_TRUE(run.held(0).left);
  run.frame({keyUp(SDLK_LEFT)});
  EXPECT_EQ(run.p1().rect.x, x0 - 2);
  run.frame();
  EXPECT_EQ(run.p1().rect.x, x0 - 2);

  // A press and release in one drain leaves nothing held.
  run.frame({keyDown(SDLK_f), keyUp(SDLK_f)});
  const int x2 = run.p2().rect.x;
  run.frame();
  EXPECT_EQ(run.p2().rect.x, x2);
}

TEST(Match, KeyboardMapCoversBothFighters) {
  MatchRun run;
  run.frame();
  const int32_t keys[] = {SDLK_UP, SDLK_RIGHT, SDLK_LEFT, SDLK_RCTRL, SDLK_DOWN, SDLK_e, SDLK_f, SDLK_s, SDLK_SPACE, SDLK_d};
  std::vector<Event> down;
  for (int32_t k : keys) down.push_back(keyDown(k));
  run.frame(down);
  const InputFlags all{true, true, true, true, true};
  EXPECT_EQ(run.held(0), all);
  EXPECT_EQ(run.held(1), all);
  EXPECT_EQ(keyBindingFor(SDLK_a), nullptr);
}

TEST(Match, JumpPressedWhileStandingRisesTwoFramesLater) {
  MatchRun run;
  for (int f = 0; f < 10; ++f) run.frame();  // stands by now
  const int y = run.p1().rect.y;
  run.frame({keyDown(SDLK_UP)});
  run.frame();
  EXPECT_EQ(run.p1().rect.y, y);
  EXPECT_EQ(run.p1().momentumY, jumpMomentum);
  run.frame();
  EXPECT_LT(run.p1().rect.y, y);
}

TEST(Match, FallingOutDefeatsAndTheBannerFollows) {
  MatchRun run;
  run.frame();
  run.p2().rect.y = 254;
  run.p2().momentumY = 4;
  run.frame();
  EXPECT_EQ(run.p2().health, 0);
  EXPECT_NE(run.shown(150, 5), rgbOf(0xff0000aa));  // this frame's picture was drawn before the fall
  run.frame();
  EXPECT_EQ(run.shown(150, 5), rgbOf(0xff0000aa));   // fighter 1's banner
  EXPECT_EQ(run.shown(184, 12), rgbOf(0xff000001));  // with fighter 1's skin, as stored
  EXPECT_EQ(run.p2().rect.x, 0);                      // moved off, then clamped by its update

  // Fighter 1 falls out too: it was the winner and stays the winner.
  run.p1().rect.y = 254;
  run.p1().momentumY = 4;
  run.frame();
  run.frame();
  EXPECT_EQ(run.shown(150, 5), rgbOf(0xff0000aa));
}

// Who is down when, and what the frames after show: the first frame that finds a fighter
// down settles the result for good.
TEST(Match, TheFirstDefeatDecidesAndTheResultHolds) {
  struct Case {
    const char* what;
    bool firstDown1, firstDown2;  // down in the same frame
    bool laterDown1, laterDown2;  // down some frames after
    Result result;
    uint32_t banner;
    std::array<int, 2> tally;
  };
  const Case cases[] = {
      {"fighter 2 down first, fighter 1 falls later", false, true, true, false, Result::Player1Won, 0xff0000aa, {1, 0}},
      {"fighter 1 down first, fighter 2 falls later", true, false, false, true, Result::Player2Won, 0xffaa0000, {0, 1}},
      {"both in the same frame", true, true, false, false, Result::Draw, 0xff00aa00, {0, 0}},
      {"one down, the other only hurt later", false, true, false, false, Result::Player1Won, 0xff0000aa, {1, 0}},
  };
  for (const Case& c : cases) {
    MatchRun run;
    run.frame();
    if (c.firstDown1) run.p1().health = 0;
    if (c.firstDown2) run.p2().health = 0;
    run.frame();
    EXPECT_EQ(run.match().result, c.result) << c.what;
    for (int f = 0; f < 5; ++f) run.frame();
    if (c.laterDown1) run.p1().health = 0;
    if (c.laterDown2) run.p2().health = 0;
    if (!c.laterDown1 && !c.laterDown2) (c.result == Result::Player1Won ? run.p1() : run.p2()).health -= 3;
    for (int f = 0; f < 5; ++f) run.frame();
    EXPECT_EQ(run.match().result, c.result) << c.what;
    EXPECT_EQ(run.shown(150, 5), rgbOf(c.banner)) << c.what;
    EXPECT_EQ(run.s().wins, c.tally) << c.what;
    // Only the losers are parked below the canvas; the winner plays on where it is.
    EXPECT_EQ(run.p1().rect.y >= canvasH, lost(c.result, 0)) << c.what;
    EXPECT_EQ(run.p2().rect.y >= canvasH, lost(c.result, 1)) << c.what;
    // Fighter 1's face on the left, fighter 2's on the right: a loser's greyed (the test
    // skins are near-black, so greyed they read as the grey floor), both in colour on a draw.
    constexpr uint32_t greyedSkin = 0xff282828;
    const bool grey1 = c.result == Result::Player2Won, grey2 = c.result == Result::Player1Won;
    EXPECT_EQ(run.shown(184, 12), rgbOf(grey1 ? greyedSkin : 0xff000001)) << c.what << ": fighter 1's face";
    EXPECT_EQ(run.shown(280, 12), rgbOf(grey2 ? greyedSkin : 0xff000005)) << c.what << ": fighter 2's face";
  }
}

TEST(Match, EscapeFinishesItsFrame) {
  MatchRun run;
  run.frame();
  const int shows = run.platform.shows, waits = run.platform.frameWaits;
  EXPECT_FALSE(run.frame({keyDown(SDLK_ESCAPE), keyDown(SDLK_LEFT)}));
  EXPECT_TRUE(run.held(0).left);
  EXPECT_EQ(run.platform.shows, shows + 1);
  EXPECT_EQ(run.platform.frameWaits, waits);  // the pacing is the loop's, after the frame
}

TEST(Match, EscapeKeyUpDoesNothing) {
  MatchRun run;
  run.frame();
  EXPECT_TRUE(run.frame({keyUp(SDLK_ESCAPE)}));
}

TEST(Match, QuitRequestEndsAtOnce) {
  MatchRun run;
  run.frame();
  const int shows = run.platform.shows;
  EXPECT_THROW(run.frame({quitRequest()}), QuitRequested);
  EXPECT_TRUE(run.platform.quitCalled);
  EXPECT_EQ(run.platform.shows, shows);
}

TEST(Match, EnteringAgainStartsAFreshMatch) {
  ScreenRun run;
  RunState& s = run.s();
  s.launched = true;
  auto& p = run.platform;
  p.frame(0) = {{click()}, CanvasPoint{354, 25}};  // Ocean
  p.frame(1).events = {keyDown(SDLK_KP_ENTER)};
  menu(s);
  MatchScreen first(s);
  p.frame(2).events = {keyDown(SDLK_RCTRL)};
  for (int f = 3; f < 40; ++f) p.frame(f);
  p.frame(40).events = {keyDown(SDLK_ESCAPE)};
  while (first.frame()) {
  }
  EXPECT_TRUE(first.controls.flags(0).shooting);
  first.match.player1.health = 3;

  p.frame(41).events = {keyDown(SDLK_KP_ENTER)};
  menu(s);
  EXPECT_EQ(s.selection.map, 3);  // the selection survived the match
  MatchScreen second(s);
  p.frame(42);
  second.frame();
  EXPECT_EQ(second.match.player1.health, 16);
  EXPECT_EQ(second.match.player1.rect.x, 464);
  EXPECT_TRUE(second.match.bulletGroup.empty());
  EXPECT_FALSE(second.controls.flags(0).shooting);
  EXPECT_EQ(second.match.stage->gravity, lowGravity);
}

TEST(Match, ControllerButtonsHoldTheirFightersFlags) {
  struct Case {
    PadButton button;
    InputFlags held;
  };
  const Case cases[] = {
      {PadButton::StickLeft, {.left = true}},       {PadButton::DpadLeft, {.left = true}},
      {PadButton::StickRight, {.right = true}},     {PadButton::DpadRight, {.right = true}},
      {PadButton::South, {.jumping = true}},        {PadButton::West, {.shooting = true}},
      {PadButton::RightTrigger, {.shooting = true}}, {PadButton::East, {.throwing = true}},
      {PadButton::LeftTrigger, {.throwing = true}}, {PadButton::North, {}},
      {PadButton::StickUp, {}},                     {PadButton::DpadDown, {}},
      {PadButton::LeftShoulder, {}},                {PadButton::Start, {}},
  };
  for (int fighter = 0; fighter < 2; ++fighter)
    for (const Case& c : cases) {
      MatchRun run;
      run.frame();
      run.frame({padDown(fighter, c.button)});
      EXPECT_EQ(run.held(fighter), c.held) << "fighter " << fighter << ", button " << int(c.button);
      EXPECT_EQ(run.held(1 - fighter), InputFlags{}) << "fighter " << fighter << ", button " << int(c.button);
      run.frame({padUp(fighter, c.button)});
      EXPECT_EQ(run.held(fighter), InputFlags{}) << "fighter " << fighter << ", button " << int(c.button);
    }
}

// Two sources on one flag: the flag is held while either holds it, whichever lets go first.
TEST(Match, AFlagHeldByTwoSourcesStaysUntilBothLetGo) {
  struct Case {
    const char* what;
    Event firstDown, secondDown;
    int fighter;
    bool InputFlags::*flag;
  };
  const Case cases[] = {
      {"right arrow and d-pad", keyDown(SDLK_RIGHT), padDown(0, PadButton::DpadRight), 0, &InputFlags::right},
      {"d-pad and right arrow", padDown(0, PadButton::DpadRight), keyDown(SDLK_RIGHT), 0, &InputFlags::right},
      {"X and the right trigger", padDown(1, PadButton::West), padDown(1, PadButton::RightTrigger), 1,
       &InputFlags::shooting},
      {"stick and d-pad", padDown(0, PadButton::StickLeft), padDown(0, PadButton::DpadLeft), 0, &InputFlags::left},
      {"D and B", keyDown(SDLK_d), padDown(1, PadButton::East), 1, &InputFlags::throwing},
  };
  auto released = [](Event e) {
    e.kind = e.kind == Event::Kind::KeyDown ? Event::Kind::KeyUp : Event::Kind::PadUp;
    return e;
  };
  for (const Case& c : cases) {
    for (bool firstLetsGoFirst : {true, false}) {
      MatchRun run;
      run.frame();
      run.frame({c.firstDown});
      run.frame({c.secondDown});
      EXPECT_TRUE(run.held(c.fighter).*c.flag) << c.what;
      run.frame({released(firstLetsGoFirst ? c.firstDown : c.secondDown)});
      EXPECT_TRUE(run.held(c.fighter).*c.flag) << c.what << ": one let go, the other still holds";
      run.frame({released(firstLetsGoFirst ? c.secondDown : c.firstDown)});
      EXPECT_FALSE(run.held(c.fighter).*c.flag) << c.what;
    }
  }
}

TEST(Match, ControllerInputActsInTheNextFrame) {
  MatchRun run;
  run.frame();
  const int x0 = run.p1().rect.x;
  run.frame({padDown(0, PadButton::StickLeft)});
  EXPECT_EQ(run.p1().rect.x, x0);
  run.frame({padUp(0, PadButton::StickLeft)});
  EXPECT_EQ(run.p1().rect.x, x0 - 2);
  run.frame();
  EXPECT_EQ(run.p1().rect.x, x0 - 2);
}

TEST(Match, BackOrGuideLeavesAfterTheFrame) {
  struct Case {
    Event e;
    bool stays;
  };
  const Case cases[] = {
      {padDown(0, PadButton::Back), false}, {padDown(1, PadButton::Guide), false},
      {padUp(0, PadButton::Back), true},    {padDown(0, PadButton::Start), true},
      {padDown(1, PadButton::North), true},
  };
  for (const Case& c : cases) {
    MatchRun run;
    run.frame();
    const int shows = run.platform.shows;
    EXPECT_EQ(run.frame({c.e}), c.stays) << int(c.e.pad);
    EXPECT_EQ(run.platform.shows, shows + 1);
  }
}

TEST(Match, SetUpForgetsWhatWasHeldInTheMenu) {
  ScreenRun run;
  RunState& s = run.s();
  run.platform.frame(0).events = {padDown(0, PadButton::West), padDown(1, PadButton::DpadRight), keyDown(SDLK_LEFT),
                                  keyDown(SDLK_KP_ENTER)};
  menu(s);
  MatchScreen screen(s);
  run.platform.frame(1);
  screen.frame();
  EXPECT_EQ(screen.controls.flags(0), InputFlags{});
  EXPECT_EQ(screen.controls.flags(1), InputFlags{});
  // Its release and a new press count as usual.
  run.platform.frame(2).events = {padUp(0, PadButton::West), padDown(0, PadButton::West)};
  screen.frame();
  EXPECT_TRUE(screen.controls.flags(0).shooting);
}

TEST(Match, AHurtFightersControllerRumblesAndLongerWhenDefeated) {
  MatchRun run;
  run.frame();
  auto& rumbles = run.platform.rumbles;
  // A bullet about to fly into fighter 1.
  auto shot = Bullet(run.s().assets.bulletImg, run.p1());
  shot.facingRight = true;
  shot.rect.x = run.p1().rect.x - bulletSpeed;
  shot.rect.y = run.p1().rect.y + 8;
  run.match().bulletGroup.add(shot);
  run.frame();
  EXPECT_EQ(run.p1().health, maxHealth - bulletDamage);
  ASSERT_EQ(rumbles.size(), 1u);
  EXPECT_EQ(rumbles[0].fighter, 0);
  const RumbleCall hurt = rumbles[0];

  run.frame();
  EXPECT_EQ(rumbles.size(), 1u);  // nothing new happened

  // Fighter 2 falls out.
  run.p2().rect.y = 254;
  run.p2().momentumY = 4;
  run.frame();
  ASSERT_EQ(rumbles.size(), 2u);
  EXPECT_EQ(rumbles[1].fighter, 1);
  EXPECT_GT(rumbles[1].ms, hurt.ms);
  EXPECT_GE(rumbles[1].strength, hurt.strength);
  // Once down, it stays down without shaking on.
  for (int f = 0; f < 5; ++f) run.frame();
  EXPECT_EQ(rumbles.size(), 2u);
}

// P (or Pause, or a controller's Start) stops the match where it is: no step runs while it
// is paused, and a pause in which no fighter's key changes changes no simulated frame.
TEST(Match, APauseWithoutKeyChangesLeavesTheSimulationAsItWas) {
  // Fighter keys, by the number of simulated frames whose drain delivers them.
  const std::vector<std::pair<int, Event>> keys = {
      {3, keyDown(SDLK_LEFT)},  {20, keyDown(SDLK_RCTRL)}, {45, keyDown(SDLK_f)},    {60, keyUp(SDLK_LEFT)},
      {61, keyDown(SDLK_UP)},   {90, keyDown(SDLK_d)},     {120, keyUp(SDLK_RCTRL)}, {150, keyUp(SDLK_f)},
  };
  auto trace = [&](bool pause) {
    MatchRun run(5);
    std::string out;
    int simulated = 0, pausedFrames = 0;
    for (int f = 1; simulated < 200; ++f) {
      const bool paused = run.screen && run.screen->paused;
      std::vector<Event> events;
      if (paused) {
        ++pausedFrames;
        if (f == 50) events.push_back(keyUp(SDLK_p));
        if (f == 70) events.push_back(padDown(0, PadButton::Start));  // plays on
      } else {
        ++simulated;
        for (const auto& [at, e] : keys)
          if (at == simulated) events.push_back(e);
        if (pause && simulated == 30) events.push_back(keyDown(SDLK_p));
      }
      run.frame(events);
      if (paused) {
        EXPECT_EQ(run.shown(240, 128), rgbOf(0xff885500)) << "the pause panel";
      } else {
        std::ostringstream line;
        traceFrame(line, simulated, run.match());
        out += line.str();
      }
    }
    EXPECT_EQ(pausedFrames, pause ? 40 : 0);
    return out;
  };
  EXPECT_EQ(trace(true), trace(false));
}

TEST(Match, PauseKeysAndWhatTheyDo) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    bool decided;  // the banner is up
    bool paused, stays;
  };
  const Case cases[] = {
      {"P", {keyDown(SDLK_p)}, false, true, true},
      {"Pause", {keyDown(SDLK_PAUSE)}, false, true, true},
      {"pad Start", {padDown(1, PadButton::Start)}, false, true, true},
      {"P twice in one frame", {keyDown(SDLK_p), keyUp(SDLK_p), keyDown(SDLK_p)}, false, false, true},
      {"focus lost", {Event{Event::Kind::FocusLost}}, false, true, true},
      {"P with the banner up", {keyDown(SDLK_p)}, true, true, true},
      {"pad Start with the banner up is a rematch", {padDown(0, PadButton::Start)}, true, false, true},
      {"Escape leaves from a pause", {keyDown(SDLK_p), keyDown(SDLK_ESCAPE)}, false, true, false},
  };
  for (const Case& c : cases) {
    MatchRun run;
    run.frame();
    if (c.decided) {
      run.p2().health = 0;
      run.frame();
    }
    EXPECT_EQ(run.frame(c.events), c.stays) << c.what;
    EXPECT_EQ(run.screen->paused, c.paused) << c.what;
    EXPECT_EQ(run.match().result, c.decided && c.paused ? Result::Player1Won : Result::None) << c.what;
  }
}

TEST(Match, RematchOnTheSameArenaWithTheSameSkinsAndTheTallyKept) {
  MatchRun run(3);
  run.frame();
  run.frame({keyDown(SDLK_RETURN)});  // nothing to rematch yet
  EXPECT_EQ(run.match().frames, 2);
  run.p2().health = 0;
  run.frame({keyDown(SDLK_LEFT)});
  EXPECT_EQ(run.s().wins, (std::array<int, 2>{1, 0}));
  EXPECT_EQ(run.shown(140 + bannerTallyX1, bannerTallyY + 1), rgbOf(0xffe0e0e0 - 1)) << "fighter 1's one win";
  EXPECT_EQ(run.shown(140 + bannerTallyX2, bannerTallyY + 1), rgbOf(0xffe0e0e0 - 0)) << "fighter 2's none";
  EXPECT_EQ(run.shown(240, bannerHintY), rgbOf(0xff777777)) << "how to go on, under the banner";
  run.frame({keyDown(SDLK_KP_ENTER)});
  EXPECT_EQ(run.match().result, Result::None);
  EXPECT_EQ(run.match().frames, 0);
  EXPECT_EQ(run.p2().health, maxHealth);
  EXPECT_EQ(run.held(0), InputFlags{}) << "a fresh set-up holds nothing";
  EXPECT_EQ(run.match().stage->gravity, lowGravity);
  EXPECT_TRUE(run.match().stage->skins[1] == run.s().assets.characters[1]);
  // Won again: the tally goes on counting for the run.
  run.frame();
  run.p2().health = 0;
  run.frame();
  EXPECT_EQ(run.s().wins, (std::array<int, 2>{2, 0}));
  // A new pairing is a new series; the same pairing again keeps counting.
  run.s().selection.pilots[1] = Pilot::CpuEasy;
  run.screen->setUp();
  EXPECT_EQ(run.s().wins, (std::array<int, 2>{0, 0}));
  run.frame();
  run.p2().health = 0;
  run.frame();
  run.screen->setUp();
  EXPECT_EQ(run.s().wins, (std::array<int, 2>{1, 0}));
}

// Each fighter's tag for the first two seconds, and for the whole match when both wear the
// same skin.
TEST(Match, TagsShowAtTheStartAndWhenTheSkinsAreTheSame) {
  for (bool sameSkin : {false, true}) {
    MatchRun run;
    if (sameSkin) run.s().selection.skins = {7, 7};
    std::vector<bool> shown;
    for (int f = 1; f <= 200; ++f) {
      run.frame();
      const Fighter& p = run.p1();
      shown.push_back(run.shown(p.rect.x + 2, p.rect.y - 11) == rgbOf(0xff2255ff));
    }
    for (int f = 1; f <= 200; ++f) EXPECT_EQ(shown[size_t(f - 1)], sameSkin || f <= tagFrames) << f;
  }
}

// A CPU fighter plays through the flags alone: it ignores its side's keys, and the match it
// played replays exactly from the flags it gave, with no CPU at all.
TEST(Match, ACpuFighterPlaysThroughTheFlagsAlone) {
  MatchRun run(5);
  run.s().selection.pilots = {Pilot::Person, Pilot::CpuHard};
  std::vector<std::array<InputFlags, 2>> flags;  // what each frame's update read
  std::string played;
  for (int f = 1; f <= 600; ++f) {
    std::vector<Event> events;
    if (f == 2) events = {keyDown(SDLK_LEFT), keyDown(SDLK_s), keyDown(SDLK_SPACE)};  // fighter 2's keys too
    flags.push_back(run.screen ? std::array{run.screen->flagsFor(0), run.screen->flagsFor(1)}
                               : std::array<InputFlags, 2>{});
    run.frame(events);
    std::ostringstream line;
    traceFrame(line, f, run.match());
    played += line.str();
  }
  ASSERT_TRUE(run.screen->cpus[1].has_value());
  EXPECT_FALSE(run.screen->cpus[0].has_value());
  EXPECT_TRUE(run.screen->controls.flags(1).shooting) << "its keys are held";
  EXPECT_NE(run.screen->flagsFor(1), run.screen->controls.flags(1)) << "but they do not drive it";
  EXPECT_TRUE(std::any_of(flags.begin(), flags.end(), [](const auto& in) { return in[1] != InputFlags{}; }))
      << "the CPU played";

  // The same match from plain values, fed the recorded flags, with the same draws.
  struct Draws : RandomSource {
    ScriptedPlatform p;
    int uniform(int lo, int hi) override { return p.uniform(lo, hi); }
  } draws;
  const RunState& s = run.s();
  Match m = newMatch(5, s.theme, {s.assets.characters[0], s.assets.characters[1]}, matchPictures(s.assets), draws);
  std::string replayed;
  for (int f = 1; f <= 600; ++f) {
    step(m, flags[size_t(f - 1)][0], flags[size_t(f - 1)][1], draws);
    std::ostringstream line;
    traceFrame(line, f, m);
    replayed += line.str();
  }
  EXPECT_TRUE(replayed == played) << "the recorded flags replay the match";
}
