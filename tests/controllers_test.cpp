// Game controllers through the real SDL platform: SDL's virtual joysticks stand in for the
// pads, the dummy video driver for the display.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "run/run_state.h"
#include "screens/game.h"
#include "screens/menu.h"
#include "screens/title.h"
#include "screens/game.h"
#include "screens/menu_layout.h"
#include "sdl/controllers.h"
#include "sdl/sdl_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

// The dummy driver's window never has the keyboard focus, and SDL drops controller input
// for a window in the background unless told otherwise.
std::unique_ptr<SdlPlatform> startSdl() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  auto p = std::make_unique<SdlPlatform>();
  p->openWindow("Pebbleclash", WindowMode::Windowed);
  return p;
}

// A virtual controller laid out in SDL's own button and axis order, which SDL maps as a
// game controller; unmapped, a plain joystick SDL knows nothing about. Plugged in when
// made; SDL reports it at the next drain.
class VirtualPad {
 public:
  explicit VirtualPad(const char* name, bool mapped = true) {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = mapped ? SDL_CONTROLLER_AXIS_MAX : 2;
    d.nbuttons = mapped ? SDL_CONTROLLER_BUTTON_MAX : 4;
    d.name = name;
    d.userdata = this;
    d.Rumble = [](void* self, Uint16 low, Uint16 high) {
      static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
      return 0;
    };
    const int index = SDL_JoystickAttachVirtualEx(&d);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    id_ = SDL_JoystickInstanceID(joystick_);
    // Triggers rest at the bottom of the joystick range, which SDL's controller scale
    // calls 0.
    if (mapped)
      for (auto t : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) trigger(t, 0);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  ~VirtualPad() { unplug(); }

  void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down); }
  void axis(SDL_GameControllerAxis a, double travel) {
    SDL_JoystickSetVirtualAxis(joystick_, a, Sint16(std::lround(travel * 32767)));
  }
  // 0 at rest to 1 fully pulled.
  void trigger(SDL_GameControllerAxis a, double pull) {
    SDL_JoystickSetVirtualAxis(joystick_, a, Sint16(std::lround(pull * 65535 - 32768)));
  }
  void unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
  }
  // As a mappings file names it: without the name's checksum in bytes 2 and 3.
  std::string guid() const {
    SDL_JoystickGUID g = SDL_JoystickGetGUID(joystick_);
    g.data[2] = g.data[3] = 0;
    char s[33];
    SDL_JoystickGetGUIDString(g, s, sizeof s);
    return s;
  }

  std::vector<std::pair<Uint16, Uint16>> rumbles;  // low and high motor, as SDL asked

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

struct PadEvent {
  Event::Kind kind;
  int fighter;
  PadButton button;
  friend bool operator==(const PadEvent&, const PadEvent&) = default;
};

PadEvent down(int fighter, PadButton b) { return {Event::Kind::PadDown, fighter, b}; }
PadEvent up(int fighter, PadButton b) { return {Event::Kind::PadUp, fighter, b}; }

std::ostream& operator<<(std::ostream& o, const PadEvent& e) {
  return o << (e.kind == Event::Kind::PadDown ? "down" : "up") << " fighter " << e.fighter << " button "
           << int(e.button);
}

// One frame's drain, controller events only.
std::vector<PadEvent> padEvents(Platform& p) {
  std::vector<PadEvent> out;
  for (const Event& e : p.drainEvents())
    if (e.kind == Event::Kind::PadDown || e.kind == Event::Kind::PadUp) out.push_back({e.kind, e.fighter, e.pad});
  return out;
}

// SDL holds a Guide release back for a quarter of a second after its press (some pads send
// a spurious one), so that release is waited for.
std::vector<PadEvent> padEventsWithin(Platform& p, int ms) {
  const Uint64 end = SDL_GetTicks64() + Uint64(ms);
  std::vector<PadEvent> out;
  while (out.empty() && SDL_GetTicks64() < end) {
    out = padEvents(p);
    SDL_Delay(5);
  }
  return out;
}

// What several pads send in one drain comes in SDL's order of updating them.
std::vector<PadEvent> byFighter(std::vector<PadEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const PadEvent& a, const PadEvent& b) { return a.fighter < b.fighter; });
  return events;
}

void pushKey(SDL_Keycode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// Runs in a folder of its own and comes back to the pictures' folder afterwards.
struct InFolder {
  fs::path previous = fs::current_path();
  explicit InFolder(const fs::path& dir) {
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~InFolder() { fs::current_path(previous); }
};

// The real platform under a screen that owns the thread: before the screen's drain n, the
// test's step n runs (moving pads, pushing keys); a drain past the last step ends the run.
class SteppedSdl : public Platform {
 public:
  SdlPlatform& sdl;
  Image lastPresented;

  explicit SteppedSdl(SdlPlatform& p) : sdl(p) {}
  // The steps of the next screen's drains, from its first.
  void script(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    drains_ = 0;
  }
  std::vector<Event> drainEvents() override {
    if (drains_ >= steps_.size()) throw ScriptEnded{};
    steps_[drains_++]();
    return sdl.drainEvents();
  }
  std::optional<CanvasPoint> mousePosition() override { return sdl.mousePosition(); }
  void present(const Image& canvas) override {
    sdl.present(canvas);
    lastPresented = copyOf(canvas);
  }
  void show() override { sdl.show(); }
  void limitFrameRate(int) override {}
  int uniform(int lo, int hi) override { return sdl.uniform(lo, hi); }
  [[noreturn]] void quit() override { throw QuitRequested{}; }
  bool padConnected(int fighter) const override { return sdl.padConnected(fighter); }
  void rumble(int fighter, double strength, int ms) override { sdl.rumble(fighter, strength, ms); }

 private:
  std::vector<std::function<void()>> steps_;
  size_t drains_ = 0;
};

// A match on Jungle with pictures made in memory, run frame by frame on the real platform.
struct SdlMatch {
  std::unique_ptr<SdlPlatform> sdl = startSdl();
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  std::optional<MatchScreen> screen;
  bool inGame = true;
  SdlMatch() {
    initRunState(*state, *sdl, syntheticAssets(), Image::opaque(canvasW, canvasH));
    resolveTheme(state->selection.map, state->theme, state->themePictures);
  }
  // The match is set up as its first frame starts, as the screen sequence does it.
  void frame() {
    if (!screen) screen.emplace(*state);
    inGame = screen->frame();
  }
  Fighter& p1() { return screen->match.player1; }
  Fighter& p2() { return screen->match.player2; }
  InputFlags held(int fighter) const { return screen->controls.flags(fighter); }
};

}  // namespace

TEST(Controllers, ButtonsSticksAndTriggersBecomePresses) {
  auto sdl = startSdl();
  VirtualPad pad("Test Pad");
  EXPECT_TRUE(padEvents(*sdl).empty());
  ASSERT_TRUE(sdl->padConnected(0));
  EXPECT_FALSE(sdl->padConnected(1));

  using B = PadButton;
  const std::pair<SDL_GameControllerButton, PadButton> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, B::South},
      {SDL_CONTROLLER_BUTTON_B, B::East},
      {SDL_CONTROLLER_BUTTON_X, B::West},
      {SDL_CONTROLLER_BUTTON_Y, B::North},
      {SDL_CONTROLLER_BUTTON_BACK, B::Back},
      {SDL_CONTROLLER_BUTTON_GUIDE, B::Guide},
      {SDL_CONTROLLER_BUTTON_START, B::Start},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, B::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, B::RightShoulder},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, B::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, B::DpadRight},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, B::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, B::DpadDown},
  };
  for (const auto& [sdlButton, button] : buttons) {
    pad.button(sdlButton, true);
    EXPECT_EQ(padEvents(*sdl), std::vector{down(0, button)}) << int(button);
    EXPECT_TRUE(padEvents(*sdl).empty()) << "a held button repeats nothing";
    pad.button(sdlButton, false);
    EXPECT_EQ(padEventsWithin(*sdl, 90'000), std::vector{up(0, button)}) << int(button);
  }

  // Analogue moves, one drain each, with what the drain gives.
  struct Step {
    const char* what;
    std::function<void()> move;
    std::vector<PadEvent> events;
  };
  const auto x = SDL_CONTROLLER_AXIS_LEFTX, y = SDL_CONTROLLER_AXIS_LEFTY;
  const Step steps[] = {
      {"stick inside the dead zone", [&] { pad.axis(x, -0.29); }, {}},
      {"stick past it", [&] { pad.axis(x, -0.31); }, {down(0, B::StickLeft)}},
      {"back a little: still held", [&] { pad.axis(x, -0.27); }, {}},
      {"back to the middle", [&] { pad.axis(x, -0.2); }, {up(0, B::StickLeft)}},
      {"right", [&] { pad.axis(x, 0.6); }, {down(0, B::StickRight)}},
      {"across to the left in one frame", [&] { pad.axis(x, -1.0); }, {up(0, B::StickRight), down(0, B::StickLeft)}},
      {"let go", [&] { pad.axis(x, 0); }, {up(0, B::StickLeft)}},
      {"down", [&] { pad.axis(y, 0.9); }, {down(0, B::StickDown)}},
      {"up", [&] { pad.axis(y, -0.9); }, {up(0, B::StickDown), down(0, B::StickUp)}},
      {"let go", [&] { pad.axis(y, 0); }, {up(0, B::StickUp)}},
      {"right trigger a little", [&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.2); }, {}},
      {"right trigger half", [&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.5); }, {down(0, B::RightTrigger)}},
      {"right trigger let go", [&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0); }, {up(0, B::RightTrigger)}},
      {"left trigger full", [&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1); }, {down(0, B::LeftTrigger)}},
      {"left trigger let go", [&] { pad.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0); }, {up(0, B::LeftTrigger)}},
      {"the right stick is not used", [&] { pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 1); }, {}},
      {"nor a stick click", [&] { pad.button(SDL_CONTROLLER_BUTTON_LEFTSTICK, true); }, {}},
  };
  for (const Step& s : steps) {
    s.move();
    EXPECT_EQ(padEvents(*sdl), s.events) << s.what;
  }
}

TEST(Controllers, FightersGoInPlugOrderAndALaterOneTakesTheFreedFighter) {
  auto sdl = startSdl();
  auto a = std::make_unique<VirtualPad>("Pad A");
  VirtualPad b("Pad B"), c("Pad C");
  padEvents(*sdl);
  EXPECT_TRUE(sdl->padConnected(0));
  EXPECT_TRUE(sdl->padConnected(1));

  // The third waits: nothing it does reaches the game.
  c.button(SDL_CONTROLLER_BUTTON_A, true);
  a->button(SDL_CONTROLLER_BUTTON_X, true);
  b.button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(byFighter(padEvents(*sdl)), (std::vector{down(0, PadButton::West), down(1, PadButton::East)}));

  // A goes, holding X: fighter 1's shot is let go at once, and C takes fighter 1. The A
  // it held while waiting counts once pressed again.
  a.reset();
  const std::vector<PadEvent> unplugged = padEvents(*sdl);
  EXPECT_NE(std::find(unplugged.begin(), unplugged.end(), up(0, PadButton::West)), unplugged.end());
  EXPECT_EQ(std::count_if(unplugged.begin(), unplugged.end(), [](const PadEvent& e) { return e.kind == Event::Kind::PadDown; }), 0);
  EXPECT_TRUE(sdl->padConnected(0));
  c.button(SDL_CONTROLLER_BUTTON_A, false);
  padEvents(*sdl);
  c.button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(padEvents(*sdl), std::vector{down(0, PadButton::South)});

  // A fourth waits until B goes, then drives fighter 2.
  VirtualPad d("Pad D");
  d.button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(padEvents(*sdl).empty());
  b.unplug();
  EXPECT_EQ(padEvents(*sdl), std::vector{up(1, PadButton::East)});
  d.button(SDL_CONTROLLER_BUTTON_START, false);
  d.button(SDL_CONTROLLER_BUTTON_Y, true);
  const std::vector<PadEvent> fromD = padEvents(*sdl);
  EXPECT_NE(std::find(fromD.begin(), fromD.end(), down(1, PadButton::North)), fromD.end());

  c.unplug();
  d.unplug();
  padEvents(*sdl);
  EXPECT_FALSE(sdl->padConnected(0));
  EXPECT_FALSE(sdl->padConnected(1));
}

TEST(Controllers, OnePluggedInBeforeTheStartIsTakenAtOnceAndOnlyOnce) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  auto early = std::make_unique<VirtualPad>("Early Pad");
  auto sdl = startSdl();
  EXPECT_TRUE(sdl->padConnected(0));
  // SDL's own announcement of it, in the first drain, changes nothing.
  VirtualPad later("Later Pad");
  padEvents(*sdl);
  EXPECT_TRUE(sdl->padConnected(1));
  early->button(SDL_CONTROLLER_BUTTON_A, true);
  later.button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(byFighter(padEvents(*sdl)), (std::vector{down(0, PadButton::South), down(1, PadButton::South)}));
  early.reset();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(Controllers, AJoystickWithoutAMappingIsIgnoredWithOneLine) {
  auto sdl = startSdl();
  testing::internal::CaptureStderr();
  VirtualPad odd("Odd Stick", false);
  odd.button(SDL_CONTROLLER_BUTTON_A, true);
  std::vector<PadEvent> events;
  for (int f = 0; f < 3; ++f)
    for (const PadEvent& e : padEvents(*sdl)) events.push_back(e);
  odd.unplug();
  padEvents(*sdl);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(sdl->padConnected(0));
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("\"Odd Stick\""), std::string::npos) << err;
  EXPECT_NE(err.find("gamecontrollerdb.txt"), std::string::npos) << err;

  // It took no fighter: the next controller is fighter 1's.
  VirtualPad pad("Test Pad");
  padEvents(*sdl);
  EXPECT_TRUE(sdl->padConnected(0));
  EXPECT_FALSE(sdl->padConnected(1));
}

TEST(Controllers, AMappingsFileInTheDataFolderMapsMore) {
  const fs::path dir = fs::path(testing::TempDir()) / "pad-mappings";
  fs::remove_all(dir);
  InFolder in(dir);
  std::string guid;
  {
    auto sdl = startSdl();
    VirtualPad odd("Odd Stick", false);
    guid = odd.guid();
  }
  std::ofstream(controllerMappingsPath) << "# extra pads\n"
                                        << guid << ",Odd Stick,a:b0,b:b1,x:b2,start:b3,leftx:a0,lefty:a1,platform:Linux,\n";
  testing::internal::CaptureStderr();
  {
    auto sdl = startSdl();
    VirtualPad odd("Odd Stick", false);
    padEvents(*sdl);
    EXPECT_TRUE(sdl->padConnected(0));
    odd.button(SDL_CONTROLLER_BUTTON_A, true);  // its button 0, which the file calls a
    EXPECT_EQ(padEvents(*sdl), std::vector{down(0, PadButton::South)});
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // A mappings "file" that cannot be read is named on one line; the game goes on.
  fs::remove(controllerMappingsPath);
  fs::create_directory(controllerMappingsPath);
  testing::internal::CaptureStderr();
  {
    auto sdl = startSdl();
    VirtualPad pad("Test Pad");
    padEvents(*sdl);
    EXPECT_TRUE(sdl->padConnected(0));
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("gamecontrollerdb.txt"), std::string::npos) << err;
}

TEST(Controllers, UnpluggingMidRunStopsTheFighterAtOnce) {
  SdlMatch run;
  VirtualPad pad("Test Pad");
  run.frame();
  const int x0 = run.p1().rect.x;
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -1);
  run.frame();  // read here, first acts in the next frame
  EXPECT_EQ(run.p1().rect.x, x0);
  run.frame();
  run.frame();
  EXPECT_EQ(run.p1().rect.x, x0 - 4);
  pad.unplug();
  run.frame();  // still ran on the flags read before
  EXPECT_EQ(run.p1().rect.x, x0 - 6);
  EXPECT_EQ(run.held(0), InputFlags{});
  run.frame();
  run.frame();
  EXPECT_EQ(run.p1().rect.x, x0 - 6);
}

TEST(Controllers, KeyboardAndControllerOnOneFighter) {
  SdlMatch run;
  VirtualPad pad1("Pad 1"), pad2("Pad 2");
  run.frame();

  pushKey(SDLK_LEFT, true);
  pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  run.frame();
  EXPECT_TRUE(run.held(0).left);
  pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  run.frame();
  EXPECT_TRUE(run.held(0).left) << "the key still holds it";
  pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pushKey(SDLK_LEFT, false);
  run.frame();
  EXPECT_TRUE(run.held(0).left) << "the d-pad still holds it";
  pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  run.frame();
  EXPECT_FALSE(run.held(0).left);

  // Fighter 2's controller and fighter 2's keys, and fighter 1 untouched by either.
  pushKey(SDLK_SPACE, true);
  pad2.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
  pad2.button(SDL_CONTROLLER_BUTTON_X, true);
  run.frame();
  EXPECT_TRUE(run.held(1).shooting);
  EXPECT_FALSE(run.held(0).shooting);
  pushKey(SDLK_SPACE, false);
  pad2.button(SDL_CONTROLLER_BUTTON_X, false);
  run.frame();
  EXPECT_TRUE(run.held(1).shooting) << "the right trigger still holds it";
  pad2.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  run.frame();
  EXPECT_FALSE(run.held(1).shooting);
}

TEST(Controllers, BackLeavesTheMatchAndAHitShakesOnlyTheHurtFightersPad) {
  SdlMatch run;
  VirtualPad pad1("Pad 1"), pad2("Pad 2");
  run.frame();
  auto shot = Bullet(run.state->assets.bulletImg, run.p2());
  shot.facingRight = true;
  shot.rect.x = run.p2().rect.x - bulletSpeed;
  shot.rect.y = run.p2().rect.y + 8;
  run.screen->match.bulletGroup.add(shot);
  run.frame();
  EXPECT_EQ(run.p2().health, maxHealth - bulletDamage);
  ASSERT_FALSE(pad2.rumbles.empty());
  EXPECT_GT(pad2.rumbles[0].first, 0);
  EXPECT_TRUE(pad1.rumbles.empty());

  pad1.button(SDL_CONTROLLER_BUTTON_BACK, true);
  run.frame();
  EXPECT_FALSE(run.inGame);
}

TEST(Controllers, TitleAndMenuThroughSdl) {
  auto sdl = startSdl();
  VirtualPad pad1("Pad 1"), pad2("Pad 2");
  SteppedSdl platform(*sdl);
  auto state = std::make_unique<RunState>();
  initRunState(*state, platform, syntheticAssets(), Image::opaque(canvasW, canvasH));

  // The pads announce themselves in the first drain; a press needs them taken first.
  platform.script({[] {}, [&] { pad1.button(SDL_CONTROLLER_BUTTON_A, true); }});
  title(*state);
  EXPECT_TRUE(state->launched);

  const auto press = [](VirtualPad& p, SDL_GameControllerButton b) { return [&p, b] { p.button(b, true); }; };
  const auto release = [](VirtualPad& p, SDL_GameControllerButton b) { return [&p, b] { p.button(b, false); }; };
  platform.script({
      press(pad1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
      release(pad1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
      [&] { pad2.axis(SDL_CONTROLLER_AXIS_LEFTY, 1); },
      [&] { pad2.axis(SDL_CONTROLLER_AXIS_LEFTY, 0); },
      press(pad1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
      release(pad1, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
      press(pad2, SDL_CONTROLLER_BUTTON_START),
  });
  menu(*state);
  EXPECT_EQ(state->selection, (Selection{1, {1, 20}}));
  // Both marks beside the names.
  const Rgb mark = platform.lastPresented.pixel(padMark(0).x, padMark(0).y);
  EXPECT_EQ(mark, (Rgb{0x00, 0xff, 0x88}));
  EXPECT_EQ(platform.lastPresented.pixel(padMark(1).x + 3, padMark(1).y + 3), mark);

  // With fighter 2's pad gone, its mark goes too.
  platform.script({[&] { pad2.unplug(); }});
  EXPECT_THROW(menu(*state), ScriptEnded);
  EXPECT_EQ(platform.lastPresented.pixel(padMark(0).x, padMark(0).y), mark);
  EXPECT_NE(platform.lastPresented.pixel(padMark(1).x, padMark(1).y), mark);
}

// Controllers go to the fighters people play, in the order they were plugged in: with
// fighter 1 left to the CPU the first pad drives fighter 2, and a pad moved to another
// fighter first lets go of what it held.
TEST(Controllers, OnlyPeopleGetControllers) {
  auto sdl = startSdl();
  VirtualPad pad1("Pad 1"), pad2("Pad 2");
  padEvents(*sdl);
  pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  EXPECT_EQ(padEvents(*sdl), std::vector{down(0, PadButton::DpadLeft)});

  sdl->setPeople({false, true});
  EXPECT_EQ(byFighter(padEvents(*sdl)), std::vector{up(0, PadButton::DpadLeft)}) << "let go under its old fighter";
  EXPECT_FALSE(sdl->padConnected(0));
  EXPECT_TRUE(sdl->padConnected(1));
  EXPECT_TRUE(sdl->padWaiting()) << "the second pad has no person to drive";
  pad1.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  EXPECT_TRUE(padEvents(*sdl).empty()) << "its release was already sent";
  pad1.button(SDL_CONTROLLER_BUTTON_A, true);
  pad2.button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(padEvents(*sdl), std::vector{down(1, PadButton::South)});

  sdl->setPeople({false, false});
  EXPECT_EQ(padEvents(*sdl), std::vector{up(1, PadButton::South)});
  EXPECT_FALSE(sdl->padConnected(1));

  sdl->setPeople({true, true});
  EXPECT_TRUE(sdl->padConnected(0));
  EXPECT_TRUE(sdl->padConnected(1));
  EXPECT_FALSE(sdl->padWaiting());
}

// A player alone with one pad sets up a match against the CPU from the pad: Y steps the
// fighter that has no controller.
TEST(Controllers, YOnALonePadGivesTheOtherFighterToTheCpu) {
  auto sdl = startSdl();
  VirtualPad pad("Pad 1");
  SteppedSdl platform(*sdl);
  auto state = std::make_unique<RunState>();
  initRunState(*state, platform, syntheticAssets(), Image::opaque(canvasW, canvasH));
  state->launched = true;
  const auto press = [&](SDL_GameControllerButton b) { return [&pad, b] { pad.button(b, true); }; };
  const auto release = [&](SDL_GameControllerButton b) { return [&pad, b] { pad.button(b, false); }; };
  platform.script({[] {}, press(SDL_CONTROLLER_BUTTON_Y), release(SDL_CONTROLLER_BUTTON_Y),
                   press(SDL_CONTROLLER_BUTTON_Y), release(SDL_CONTROLLER_BUTTON_Y),
                   press(SDL_CONTROLLER_BUTTON_START)});
  menu(*state);
  EXPECT_EQ(state->selection.pilots, (std::array{Pilot::Person, Pilot::CpuHard}));
  EXPECT_TRUE(sdl->padConnected(0)) << "the pad stays with its person";
  EXPECT_FALSE(sdl->padConnected(1));
}
