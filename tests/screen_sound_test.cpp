// What the screens make heard: each screen's own moments, the match's events and nothing
// of the CPU's look-ahead, the pause, leaving, and mute and volume from every screen.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "screens/menu_layout.h"
#include "screens/sounds.h"

#include "tests/support/screens.h"

namespace {

std::vector<Effect> effectsOf(const ScriptedPlatform& p) {
  std::vector<Effect> out;
  for (const auto& play : p.plays) out.push_back(play.effect);
  return out;
}

CanvasPoint inside(const PixelRect& r) { return {r.x + 3, r.y + 3}; }

// The match screen frame by frame, set up as its first frame starts.
struct MatchRun : ScreenRun {
  std::optional<MatchScreen> screen;
  explicit MatchRun(int map = 0, Selection sel = {}) {
    sel.map = map;
    s().selection = sel;
    resolveTheme(map, s().theme, s().themePictures);
  }
  bool frame(std::vector<Event> events = {}) {
    platform.frame(size_t(platform.drains)).events = std::move(events);
    if (!screen) screen.emplace(s());
    return screen->frame();
  }
};

}  // namespace

TEST(ScreenSound, TheTitleAndTheMenuSoundTheirMoments) {
  {
    ScreenRun run;
    run.platform.frame(0).events = {keyDown(SDLK_SPACE), keyDown(SDLK_RETURN)};
    title(run.s());
    EXPECT_EQ(effectsOf(run.platform), std::vector<Effect>{Effect::Launch}) << "once, however many keys";
  }
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::optional<CanvasPoint> mouse;
    std::vector<Effect> expected;
  };
  const Case cases[] = {
      {"a map", {click()}, inside(mapButton(5)), {Effect::MapClick}},
      {"a skin of fighter 2", {click()}, inside(player2Button(33)), {Effect::SkinClick}},
      {"who plays fighter 1", {click()}, inside(controlButton(0)), {Effect::ChoiceClick}},
      {"a controller's Y", {padDown(0, PadButton::North)}, std::nullopt, {Effect::ChoiceClick}},
      {"a controller's skin and map moves", {padDown(1, PadButton::DpadLeft), padDown(0, PadButton::RightShoulder)},
       std::nullopt, {Effect::SkinClick, Effect::MapClick}},
      {"Start", {click()}, inside(buttonStart), {Effect::Start}},
      {"Enter", {keyDown(SDLK_RETURN)}, std::nullopt, {Effect::Start}},
      {"the quit question, put once", {keyDown(SDLK_ESCAPE)}, std::nullopt, {Effect::Question}},
      {"a click on nothing", {click()}, atCanvas(2, 200), {}},
      {"a click off the canvas", {click()}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.frame(0) = {c.events, c.mouse};
    run.platform.frame(1).mouse = c.mouse;  // a second frame with nothing new in it
    MenuScreen menu(run.s());
    if (menu.frame()) menu.frame();
    EXPECT_EQ(effectsOf(run.platform), c.expected) << c.what;
  }
}

TEST(ScreenSound, MAndTheVolumeKeysOnEveryScreen) {
  struct Case {
    const char* what;
    std::vector<int32_t> keys;
    SoundChoice expected;
  };
  const Case cases[] = {
      {"M mutes", {SDLK_m}, {true, 80}},
      {"M again unmutes", {SDLK_m, SDLK_m}, {false, 80}},
      {"= steps up, and stops at 100", {SDLK_EQUALS, SDLK_EQUALS, SDLK_EQUALS}, {false, 100}},
      {"+ and the keypad's + step up", {SDLK_PLUS, SDLK_KP_PLUS}, {false, 100}},
      {"- steps down, and stops at 0",
       {SDLK_MINUS, SDLK_MINUS, SDLK_MINUS, SDLK_MINUS, SDLK_MINUS, SDLK_MINUS, SDLK_MINUS, SDLK_MINUS, SDLK_MINUS},
       {false, 0}},
      {"the keypad's - steps down; muted, the volume still moves", {SDLK_m, SDLK_KP_MINUS}, {true, 70}},
  };
  for (const Case& c : cases) {
    std::vector<Event> events;
    for (int32_t k : c.keys) events.push_back(keyDown(k));
    for (int screen = 0; screen < 3; ++screen) {
      MatchRun run;
      if (screen == 0) {
        run.platform.frame(0).events = events;
        run.platform.frame(1).events = {keyDown(SDLK_SPACE)};
        title(run.s());
      } else if (screen == 1) {
        run.platform.frame(0).events = events;
        MenuScreen(run.s()).frame();
      } else {
        run.frame(events);
      }
      EXPECT_EQ(run.s().sound, c.expected) << c.what << ", screen " << screen;
      ASSERT_FALSE(run.platform.soundsSet.empty()) << c.what;
      EXPECT_EQ(run.platform.soundsSet.back(), c.expected) << c.what << ", screen " << screen;
      EXPECT_EQ(run.platform.soundsSet.size(), c.keys.size()) << "one change per key";
    }
  }
}

TEST(ScreenSound, TheSpeakerButtonMutesAndSaysSo) {
  ScreenRun run;
  const CanvasPoint speaker = inside(speakerButton);
  const Rgb on = rgbOf(0xff600002), off = rgbOf(0xff600001);
  run.platform.frame(0).mouse = speaker;
  run.platform.frame(1) = {{click()}, speaker};
  run.platform.frame(2) = {{click()}, speaker};
  MenuScreen menu(run.s());
  menu.frame();
  EXPECT_EQ(run.shown(speakerButton.x, speakerButton.y), on);
  menu.frame();
  EXPECT_TRUE(run.s().sound.muted);
  EXPECT_EQ(run.platform.soundsSet, (std::vector<SoundChoice>{{true, 80}}));
  EXPECT_EQ(run.shown(speakerButton.x, speakerButton.y), off);
  menu.frame();
  EXPECT_FALSE(run.s().sound.muted);
  EXPECT_EQ(run.shown(speakerButton.x + speakerButton.w - 2, speakerButton.y + speakerButton.h - 2), on);
  EXPECT_TRUE(run.platform.plays.empty()) << "the speaker is no map, skin or choice";
}

TEST(ScreenSound, PanFollowsTheCanvasGently) {
  struct Case {
    int x, pan;
  };
  const Case cases[] = {{0, -panLimit}, {120, -panLimit / 2}, {240, 0}, {480, panLimit},
                        {-40, -panLimit}, {600, panLimit}, {noEventX, 0}};
  for (const Case& c : cases) EXPECT_EQ(panFor(c.x), c.pan) << c.x;
}

// Two CPU players fight for ten seconds: every frame plays exactly the events of the match
// on screen, in their order, however many copies the look-ahead stepped meanwhile.
TEST(ScreenSound, OnlyTheMatchOnScreenIsHeard) {
  MatchRun run(2, {0, {0, 1}, {Pilot::CpuHard, Pilot::CpuHard}});
  std::vector<ScriptedPlatform::Play> expected;
  for (int frame = 0; frame < 600; ++frame) {
    run.frame();
    for (const MatchEvent& e : run.screen->match.events)
      expected.push_back({effectFor(e.kind), panFor(e.x), run.platform.drains - 1});
  }
  EXPECT_EQ(run.platform.plays, expected);
  EXPECT_GT(expected.size(), 5u) << "a fight makes some noise";
}

TEST(ScreenSound, APausedMatchMakesNoNewSoundAndLeavingStopsIt) {
  MatchRun run;
  run.frame();
  run.frame({keyDown(SDLK_p)});
  run.frame({keyDown(SDLK_RCTRL)});  // shooting, held through the pause
  run.frame();
  EXPECT_EQ(effectsOf(run.platform), std::vector<Effect>{Effect::Pause});
  run.frame({keyDown(SDLK_p)});
  run.frame();
  EXPECT_EQ(effectsOf(run.platform), (std::vector<Effect>{Effect::Pause, Effect::Resume, Effect::Shot}));
  EXPECT_GT(run.platform.plays.back().pan, 0) << "fighter 1 starts on the right";
  // A window left behind pauses in silence.
  run.frame({keyUp(SDLK_RCTRL), Event{Event::Kind::FocusLost}});
  run.frame();
  EXPECT_TRUE(run.screen->paused);
  EXPECT_EQ(run.platform.plays.size(), 3u);
  EXPECT_EQ(run.platform.soundStops, 0);
  EXPECT_FALSE(run.frame({keyDown(SDLK_ESCAPE)}));
  EXPECT_EQ(run.platform.soundStops, 1);
}
