// Odd input through the real SDL platform on the headless video driver: events are pushed
// into SDL's own queue, so they take the road a player's keys and clicks take.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "screens/menu_layout.h"
#include "sdl/frame_schedule.h"
#include "sdl/scaling.h"
#include "sdl/sdl_platform.h"
#include "tests/support/screens.h"

namespace {

using Clock = std::chrono::steady_clock;

struct DummySdl {
  DummySdl() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
};

// The platform with its window open, as start-up leaves it.
struct Headless : DummySdl {
  SdlPlatform platform;
  Headless() { platform.openWindow("Pebbleclash", WindowMode::Windowed); }
};

SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  return e;
}
SDL_Event press(SDL_Keycode k, bool repeat = false) { return key(SDL_KEYDOWN, k, repeat); }
SDL_Event release(SDL_Keycode k) { return key(SDL_KEYUP, k); }
SDL_Event focus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}
SDL_Event button(int b) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = Uint8(b);
  e.button.state = SDL_PRESSED;
  return e;
}

void push(const std::vector<SDL_Event>& events) {
  for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
}

std::string describe(const std::vector<Event>& events) {
  std::string s;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Quit: s += "quit "; break;
      case Event::Kind::KeyDown: s += "down:" + std::string(SDL_GetKeyName(e.key)) + " "; break;
      case Event::Kind::KeyUp: s += "up:" + std::string(SDL_GetKeyName(e.key)) + " "; break;
      case Event::Kind::MouseDown: s += "click:" + std::to_string(e.button) + " "; break;
      case Event::Kind::PadDown: s += "pad-down:" + std::to_string(int(e.pad)) + " "; break;
      case Event::Kind::PadUp: s += "pad-up:" + std::to_string(int(e.pad)) + " "; break;
      case Event::Kind::FocusLost: s += "focus-lost "; break;
    }
  }
  return s;
}

}  // namespace

// Each case is one frame's worth of SDL events and what the screens are handed.
TEST(SdlInput, FocusRepeatAndClicksAtThePlatformEdge) {
  struct Case {
    const char* what;
    std::vector<std::vector<SDL_Event>> frames;
    std::string lastDrain;  // what the last frame's drain hands the screens
  };
  const Case cases[] = {
      {"focus loss releases every held key, in the order pressed",
       {{press(SDLK_RCTRL), press(SDLK_LEFT), press(SDLK_SPACE), release(SDLK_SPACE)}, {focus(false)}},
       "up:Right Ctrl up:Left focus-lost "},
      {"a key released before the focus goes is not released twice",
       {{press(SDLK_UP), release(SDLK_UP)}, {focus(false)}}, "focus-lost "},
      {"after focus returns nothing is held: a second loss releases nothing",
       {{press(SDLK_d)}, {focus(false), focus(true)}, {focus(false)}}, "focus-lost "},
      {"a key pressed again after focus returns counts",
       {{press(SDLK_d)}, {focus(false), focus(true)}, {press(SDLK_d)}}, "down:D "},
      {"auto-repeat never adds a key-down", {{press(SDLK_RCTRL), press(SDLK_RCTRL, true), press(SDLK_RCTRL, true), release(SDLK_RCTRL)}},
       "down:Right Ctrl up:Right Ctrl "},
      {"repeats of a key held over several frames stay silent",
       {{press(SDLK_DOWN)}, {press(SDLK_DOWN, true)}, {press(SDLK_DOWN, true), press(SDLK_DOWN, true)}}, ""},
      {"every mouse button reaches the screens while focused", {{button(1), button(2), button(3)}},
       "click:1 click:2 click:3 "},
      {"a click while the window is not focused does nothing", {{focus(false), button(1)}}, "focus-lost "},
      {"clicks count again once the focus is back", {{focus(false), button(1), focus(true), button(1)}},
       "focus-lost click:1 "},
  };
  for (const Case& c : cases) {
    Headless h;
    std::vector<Event> last;
    for (const auto& frame : c.frames) {
      push(frame);
      last = h.platform.drainEvents();
    }
    EXPECT_EQ(describe(last), c.lastDrain) << c.what;
  }
}

TEST(SdlInput, AFloodOfTenThousandEventsDrainsInOrderAndTheNextFrameIsOnTime) {
  Headless h;
  h.platform.limitFrameRate(framesPerSecond);  // the schedule starts here
  constexpr int flood = 10000;
  const SDL_Keycode letters[] = {SDLK_a, SDLK_b, SDLK_c, SDLK_q, SDLK_z};
  for (int i = 0; i < flood; ++i) {
    SDL_Event e = i % 2 == 0 ? press(letters[(i / 2) % 5]) : release(letters[(i / 2) % 5]);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << i << ": " << SDL_GetError();
  }
  const Clock::time_point t0 = Clock::now();
  const std::vector<Event> events = h.platform.drainEvents();
  const Clock::time_point t1 = Clock::now();
  ASSERT_EQ(events.size(), size_t(flood));
  for (int i = 0; i < flood; ++i) {
    ASSERT_EQ(events[size_t(i)].kind, i % 2 == 0 ? Event::Kind::KeyDown : Event::Kind::KeyUp) << i;
    ASSERT_EQ(events[size_t(i)].key, letters[(i / 2) % 5]) << i;
  }
  h.platform.limitFrameRate(framesPerSecond);  // the flood's own frame
  const Clock::time_point t2 = Clock::now();
  EXPECT_TRUE(h.platform.drainEvents().empty());
  h.platform.limitFrameRate(framesPerSecond);  // the frame after it
  const Clock::time_point t3 = Clock::now();
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("flood: 10000 events drained in %.2f ms; flood frame %.2f ms; next frame %.2f ms (period %.2f ms)\n",
              ms(t1 - t0), ms(t2 - t0), ms(t3 - t2), 1000.0 / framesPerSecond);
  // The times are reported, not checked: a loaded machine stretches any of them. When the
  // frame after a late one starts is the schedule's to say, and is tested below on given times.
}

// The frame schedule on given times (ms here, ns in the schedule): whole periods from its
// start, a frame a little late caught up once, and after a frame that ran long (a flood of
// events, a stall) the next one a period later rather than a burst of frames at once.
TEST(SdlInput, TheFrameScheduleKeepsWholePeriodsAndStartsAfreshAfterALongFrame) {
  constexpr int64_t ms = 1'000'000;
  struct Step {
    const char* what;
    double now, wake;
  };
  const Step steps[] = {
      {"the first frame starts at once", 1000, 1000},
      {"early: waits for its period", 1005, 1020},
      {"early again", 1039, 1040},
      {"a little late: starts at once, on the same schedule", 1061, 1061},
      {"so the next keeps the schedule", 1075, 1080},
      {"far later than a period: at once, a schedule afresh", 1300, 1300},
      {"and the next a whole period after it, not at once", 1301, 1320},
      {"then on the new schedule", 1320.5, 1340},
  };
  FrameSchedule s;
  for (const Step& step : steps)
    EXPECT_EQ(scheduleFrame(s, int64_t(step.now * ms), 50), int64_t(step.wake * ms)) << step.what;
  // 60 fps does not divide a second into whole nanoseconds; a second of frames still ends on it.
  FrameSchedule sixty;
  int64_t wake = 0;
  for (int i = 0; i <= 60; ++i) wake = scheduleFrame(sixty, i == 0 ? 5 * 1000 * ms : wake, 60);
  EXPECT_EQ(wake, 5 * 1000 * ms + 1000 * ms);
}

// The whole road: SDL's queue, the platform, the match's flags and the fighters.
TEST(SdlInput, AfterAnAltTabNoFighterKeepsRunningOrFiring) {
  DummySdl headless;
  SdlPlatform platform;
  platform.openWindow("Pebbleclash", WindowMode::Windowed);
  auto state = std::make_unique<RunState>();
  initRunState(*state, platform, syntheticAssets(), Image::opaque(480, 256));
  RunState& s = *state;
  resolveTheme(s.selection.map, s.theme, s.themePictures);
  MatchScreen screen(s);
  const Match& match = screen.match;
  auto in1 = [&] { return screen.controls.flags(0); };
  auto in2 = [&] { return screen.controls.flags(1); };

  push({press(SDLK_RCTRL), press(SDLK_LEFT), press(SDLK_SPACE), press(SDLK_f)});
  screen.frame();
  EXPECT_TRUE(in1().shooting && in1().left && in2().shooting && in2().right);

  push({focus(false)});
  screen.frame();
  EXPECT_EQ(in1(), InputFlags{});
  EXPECT_EQ(in2(), InputFlags{});
  EXPECT_TRUE(screen.paused) << "losing the focus pauses";

  // Away for a while, then back and played on: nothing moves or fires until a key is
  // pressed again.
  push({focus(true)});
  for (int i = 0; i < 30; ++i) screen.frame();
  push({press(SDLK_p), release(SDLK_p)});
  screen.frame();
  EXPECT_FALSE(screen.paused);
  for (int i = 0; i < 30; ++i) screen.frame();
  const PixelRect p1 = match.player1.rect, p2 = match.player2.rect;
  const size_t bullets = match.bulletGroup.size();
  for (int i = 0; i < 30; ++i) {
    screen.frame();
    EXPECT_EQ(match.player1.pistolCooldown, 0) << "fighter 1 fired " << i;
    EXPECT_EQ(match.player2.pistolCooldown, 0) << "fighter 2 fired " << i;
  }
  EXPECT_LE(match.bulletGroup.size(), bullets);
  EXPECT_EQ(match.player1.rect.x, p1.x);
  EXPECT_EQ(match.player2.rect.x, p2.x);

  push({press(SDLK_RCTRL)});
  screen.frame();
  screen.frame();
  EXPECT_GT(match.player1.pistolCooldown, 0) << "a fresh press fires again";
}

// Input the menu must ignore, through the real platform: one frame of it, ended by keypad
// Enter, leaves the selection as it was and does not quit.
TEST(SdlInput, TheMenuIgnoresOtherButtonsStrayKeysMissedClicksAndUnfocusedClicks) {
  struct Case {
    const char* what;
    PixelRect at;  // the pointer stands at its top-left corner, in canvas pixels
    std::vector<SDL_Event> events;
    int mapAfter = 0;
    // Where the buttons are pressed, when not where the pointer stood as the frame began:
    // a pointer that moves and presses within one frame.
    std::optional<PixelRect> pressedAt = std::nullopt;
  };
  const Case cases[] = {
      // The control: the same road with a left click while focused does select.
      {"a left click on a map selects it", mapButton(5), {button(1)}, 5},
      {"a left click on a map selects it though the frame began with the pointer on Quit", buttonQuit, {button(1)}, 5,
       mapButton(5)},
      {"right button on Quit", buttonQuit, {button(3)}},
      {"middle button on Start", buttonStart, {button(2)}},
      {"right button on a map", mapButton(5), {button(3)}},
      {"right button on a skin", player1Button(3), {button(3)}},
      {"keys outside every map", mapButton(1), {press(SDLK_q), release(SDLK_q), press(SDLK_TAB), press(SDLK_BACKSPACE)}},
      {"a left click outside every hit area", {5, 250, 1, 1}, {button(1)}},
      {"a left click in the gap between two skins", {58, 70, 1, 1}, {button(1)}},
      {"a left click on Quit while another window has the focus", buttonQuit, {focus(false), button(1)}},
      {"a left click on a map while another window has the focus", mapButton(5), {focus(false), button(1)}},
      {"a left click on a skin while another window has the focus", player2Button(4), {focus(false), button(1)}},
  };
  for (const Case& c : cases) {
    DummySdl headless;
    SdlPlatform platform;
    platform.openWindow("Pebbleclash", WindowMode::Windowed);
    auto state = std::make_unique<RunState>();
    initRunState(*state, platform, syntheticAssets(), Image::opaque(480, 256));
    RunState& s = *state;
    SDL_Window* window = SDL_GetKeyboardFocus() ? SDL_GetKeyboardFocus() : SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const Scaling k = scalingFor(w, h);
    auto windowX = [&](const PixelRect& r) { return k.offsetX + r.x * k.scale + k.scale / 2; };
    auto windowY = [&](const PixelRect& r) { return k.offsetY + r.y * k.scale + k.scale / 2; };
    SDL_WarpMouseInWindow(window, windowX(c.at), windowY(c.at));
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the warp's own motion events
    const std::optional<CanvasPoint> pointer = platform.mousePosition();
    ASSERT_EQ(pointer, (CanvasPoint{c.at.x, c.at.y})) << c.what;

    std::vector<SDL_Event> frame = c.events;
    const PixelRect pressed = c.pressedAt.value_or(c.at);
    for (SDL_Event& e : frame) {
      if (e.type != SDL_MOUSEBUTTONDOWN) continue;
      e.button.x = windowX(pressed);
      e.button.y = windowY(pressed);
    }
    frame.push_back(press(SDLK_KP_ENTER));
    push(frame);
    bool quit = false;
    try {
      menu(s);
    } catch (const QuitRequested&) {
      quit = true;
    }
    EXPECT_FALSE(quit) << c.what;
    EXPECT_EQ(s.selection, (Selection{c.mapAfter, {0, 0}})) << c.what;
  }
}

// SDL itself sends a key-down for a modifier (Right Ctrl, fighter 1's trigger) found held
// as the focus returns; pushed events cannot stage that, so the gate is asked directly.
TEST(SdlInput, AKeyFoundDownWhenTheFocusReturnsCountsOnlyOncePressedAgain) {
  FocusGate gate;
  std::vector<Event> out;
  gate.focusLost(out);
  gate.focusGained({SDLK_RCTRL});
  gate.keyDown(SDLK_RCTRL, out);  // SDL's own, for the key held in the other window
  EXPECT_EQ(describe(out), "focus-lost ");
  gate.keyUp(SDLK_RCTRL, out);
  gate.keyDown(SDLK_RCTRL, out);
  EXPECT_EQ(describe(out), "focus-lost down:Right Ctrl ");
}

// The pause and the rematch on the real platform: P stops and plays on, Return after the
// banner sets up the same arena afresh, and the pointer hides during the match.
TEST(SdlInput, PauseAndRematchThroughTheRealPlatform) {
  Headless h;
  auto state = std::make_unique<RunState>();
  initRunState(*state, h.platform, syntheticAssets(), Image::opaque(480, 256));
  RunState& s = *state;
  s.selection = {5, {2, 3}};
  resolveTheme(s.selection.map, s.theme, s.themePictures);
  MatchScreen screen(s);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  screen.frame();

  push({press(SDLK_p), release(SDLK_p)});
  screen.frame();
  ASSERT_TRUE(screen.paused);
  const int frames = screen.match.frames;
  for (int i = 0; i < 10; ++i) screen.frame();
  EXPECT_EQ(screen.match.frames, frames) << "a paused match runs no step";
  push({press(SDLK_PAUSE)});
  screen.frame();
  EXPECT_FALSE(screen.paused);

  screen.match.player2.health = 0;
  screen.frame();
  ASSERT_EQ(screen.match.result, Result::Player1Won);
  push({press(SDLK_RETURN)});
  screen.frame();
  EXPECT_EQ(screen.match.result, Result::None);
  EXPECT_EQ(screen.match.player2.health, maxHealth);
  EXPECT_EQ(s.wins, (std::array<int, 2>{1, 0}));

  MenuScreen menu(s);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the menu shows the pointer again";
}
