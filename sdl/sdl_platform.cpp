#include "sdl/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "gfx/keys.h"
#include "sdl/audio_out.h"
#include "sdl/controllers.h"

// The screens' key codes are SDL's, passed through untouched.
static_assert(key::up == SDLK_UP && key::down == SDLK_DOWN && key::left == SDLK_LEFT && key::right == SDLK_RIGHT);
static_assert(key::rightCtrl == SDLK_RCTRL && key::rightShift == SDLK_RSHIFT && key::keypadEnter == SDLK_KP_ENTER);
static_assert(key::tab == SDLK_TAB && key::c == SDLK_c && key::leftShift == SDLK_LSHIFT);
static_assert(key::pause == SDLK_PAUSE && key::f10 == SDLK_F10 && key::f11 == SDLK_F11);
static_assert(key::minus == SDLK_MINUS && key::equals == SDLK_EQUALS && key::plus == SDLK_PLUS && key::m == SDLK_m);
static_assert(key::keypadMinus == SDLK_KP_MINUS && key::keypadPlus == SDLK_KP_PLUS);
static_assert(key::ret == SDLK_RETURN && key::escape == SDLK_ESCAPE && key::space == SDLK_SPACE && key::p == SDLK_p);

namespace {

// With no display to reach (DISPLAY unset, as over ssh, or pointing at nothing) SDL falls
// back to drivers that open no window anyone sees, and the game would run unseen until
// killed. They are tried only when SDL_VIDEODRIVER names them, as the tests do.
bool showsNothing(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

// Without a runtime folder (a full path) libwayland cannot find a compositor, and says so on
// standard error, a second line beside the game's own; a socket handed over or a full path
// to one needs no folder.
bool waylandReachable() {
  auto fullPath = [](const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/';
  };
  return std::getenv("WAYLAND_SOCKET") || fullPath("WAYLAND_DISPLAY") || fullPath("XDG_RUNTIME_DIR");
}

// SDL's drivers in SDL's own order, less those that cannot show the game, as a value for
// SDL_VIDEODRIVER.
std::string driversThatShow() {
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view d = SDL_GetVideoDriver(i);
    if (showsNothing(d) || (d == "wayland" && !waylandReachable())) continue;
    if (!list.empty()) list += ',';
    list += d;
  }
  return list;
}

std::string noDisplayMessage() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return "no display to show the game on (DISPLAY is not set)";
  return std::string("no display to show the game on (nothing answers at DISPLAY=") + display + ")";
}

}  // namespace

SdlPlatform::SdlPlatform() : random_(std::random_device{}()) {
  // Docks and task bars match the window to the desktop entry by its class, which SDL would
  // otherwise take from the executable's name (a renamed copy, or pebbleclash-paced); a
  // player's own setting still wins.
  setenv("SDL_VIDEO_X11_WMCLASS", "pebbleclash", 0);
  // Without a GPU SDL's default window surface goes through a software OpenGL driver and
  // costs several milliseconds a frame; a plain shared-memory surface costs a fraction of
  // one. A player's own setting of the hint in the environment still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool chosenHere = !asked || !*asked;
  if (chosenHere) {
    const std::string drivers = driversThatShow();
    if (drivers.empty()) throw std::runtime_error(noDisplayMessage());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string why = chosenHere ? noDisplayMessage() : std::string("cannot start SDL: ") + SDL_GetError();
    SDL_Quit();
    throw std::runtime_error(why);
  }
  // Buttons are read by where they sit, jump on the bottom one, also on pads whose labels
  // put A elsewhere (Nintendo's); a player's own setting in the environment still wins.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // The keyboard alone is the whole game, so controllers that cannot start cost only them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    controllers_ = std::make_unique<Controllers>();
  else
    std::fprintf(stderr, "pebbleclash: playing without controllers: %s\n", SDL_GetError());
}

SdlPlatform::~SdlPlatform() {
  audio_.reset();
  controllers_.reset();
  canvasView_.reset();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

namespace {

// The desktop's usable area on the window's display (the whole screen where nothing is
// reserved by panels).
SDL_Rect usableArea(SDL_Window* window) {
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  SDL_Rect area{0, 0, windowW, windowH};
  if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
  return area;
}

// The whole display the window is on.
SDL_Rect displayArea(SDL_Window* window) {
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  SDL_Rect area{0, 0, windowW, windowH};
  SDL_GetDisplayBounds(display, &area);
  return area;
}

}  // namespace

void SdlPlatform::openWindow(const char* caption, WindowMode mode, std::optional<WindowSize> window) {
  mode_ = mode;
  const SDL_Rect area = usableArea(nullptr);
  windowSize_ = window ? windowInside(*window, area.w, area.h) : firstWindowSize(area.w, area.h);
  // Desktop full screen never changes the display's mode: the window takes the desktop's
  // size and the canvas is scaled into it. Resizable, so that the window Alt+Enter gives can
  // be resized.
  uint32_t flags = SDL_WINDOW_RESIZABLE;
  // Without a window manager nobody moves a full-screen window onto the screen, so it is
  // opened covering the display already.
  SDL_Rect at = displayArea(nullptr);
  if (mode == WindowMode::DesktopFullscreen) {
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  } else {
    at = {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), windowSize_->w, windowSize_->h};
  }
  window_ = SDL_CreateWindow(caption, at.x, at.y, at.w, at.h, flags);
  if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
  SDL_SetWindowMinimumSize(window_, canvasW, canvasH);
}

void SdlPlatform::toggleWindowMode() {
  if (mode_ == WindowMode::Windowed) noteWindowSize();  // a resize just before counts
  if (mode_ == WindowMode::DesktopFullscreen) {
    if (SDL_SetWindowFullscreen(window_, 0) != 0) return;
    const SDL_Rect area = usableArea(window_);
    const WindowSize size = windowSize_ ? windowInside(*windowSize_, area.w, area.h) : firstWindowSize(area.w, area.h);
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    mode_ = WindowMode::Windowed;
  } else {
    // Covering the display first means a screen without a window manager gets a full
    // screen too.
    const SDL_Rect display = displayArea(window_);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    mode_ = WindowMode::DesktopFullscreen;
  }
  presenter_.invalidate();
  pending_.fullscreen = mode_ == WindowMode::DesktopFullscreen;
  noteChange();
}

void SdlPlatform::toggleScalingMode() {
  const ScalingMode next = presenter_.mode() == ScalingMode::Fill ? ScalingMode::Sharp : ScalingMode::Fill;
  presenter_.setMode(next);
  pending_.scaling = next;
  noteChange();
}

namespace {

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How long the display has to stay as it is before a change counts as settled.
constexpr int64_t settleNs = 500'000'000;

}  // namespace

void SdlPlatform::noteChange() { settlesAt_ = steadyNs() + settleNs; }

void SdlPlatform::noteWindowSize() {
  if (windowPending_ && mode_ == WindowMode::Windowed && window_) {
    WindowSize now;
    SDL_GetWindowSize(window_, &now.w, &now.h);
    // Only a size the game did not give the window itself is the player's.
    if (!windowSize_ || now != *windowSize_) pending_.window = now;
    windowSize_ = now;
  }
  windowPending_ = false;
}

void SdlPlatform::settleDisplayChoice() {
  noteWindowSize();
  if (pending_.empty()) return;
  const DisplayChoice chosen = pending_;
  pending_ = {};
  if (displayChosen) displayChosen(chosen);
}

// SDL keeps its own copy of the icon, so the view over its pixels goes at once.
void SdlPlatform::setIcon(const Image& icon) { SDL_SetWindowIcon(window_, surfaceOver(icon).get()); }

// Opaque pictures are XRGB8888, the layout X11 and most displays give a 32-bit window
// surface, so presenting is a copy; a display of another layout is converted as it is
// presented.
Image SdlPlatform::createCanvas(int w, int h) { return Image::opaque(w, h); }

SDL_Surface* SdlPlatform::canvasSurface(const Image& canvas) {
  if (!isSurfaceOver(canvasView_.get(), canvas)) canvasView_ = surfaceOver(canvas);
  return canvasView_.get();
}

std::vector<Event> SdlPlatform::drainEvents() {
  std::vector<Event> events;
  events.swap(pendingEvents_);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT) followFocus(e.window.event, events);
    switch (e.type) {
      case SDL_QUIT: events.push_back({Event::Kind::Quit}); break;
      case SDL_KEYDOWN:
        // A held key gives one key-down, not a stream of them.
        if (e.key.repeat) break;
        // The display keys belong to the window, not to the screens.
        if (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
          toggleWindowMode();
          break;
        }
        if (e.key.keysym.sym == SDLK_F10) {
          toggleScalingMode();
          break;
        }
        focus_.keyDown(e.key.keysym.sym, events);
        break;
      case SDL_KEYUP: focus_.keyUp(e.key.keysym.sym, events); break;
      case SDL_MOUSEBUTTONDOWN: focus_.mouseDown(e.button.button, canvasAt(e.button.x, e.button.y), events); break;
      case SDL_WINDOWEVENT:
        // Whatever the window showed may be gone or the wrong size: the next show sends it
        // all again.
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The minimum size is only a hint to the window manager, and not every resize
            // asks it: a window smaller than the canvas at 1x is put back to that size.
            if (mode_ == WindowMode::Windowed && (e.window.data1 < canvasW || e.window.data2 < canvasH))
              SDL_SetWindowSize(window_, std::max(e.window.data1, canvasW), std::max(e.window.data2, canvasH));
            presenter_.invalidate();
            if (mode_ == WindowMode::Windowed) {
              windowPending_ = true;
              noteChange();
            }
            break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESIZED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: presenter_.invalidate(); break;
          default: break;
        }
        break;
      default:
        if (controllers_) controllers_->handle(e, events);
        break;
    }
  }
  if ((windowPending_ || !pending_.empty()) && steadyNs() >= settlesAt_) settleDisplayChoice();
  return events;
}

void SdlPlatform::followFocus(uint8_t windowEvent, std::vector<Event>& events) {
  if (windowEvent == SDL_WINDOWEVENT_FOCUS_LOST) focus_.focusLost(events);
  if (windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED) {
    int count = 0;
    const uint8_t* down = SDL_GetKeyboardState(&count);
    std::vector<int32_t> keys;
    for (int sc = 0; sc < count; ++sc)
      if (down[sc]) keys.push_back(SDL_GetKeyFromScancode(SDL_Scancode(sc)));
    focus_.focusGained(keys);
  }
}

std::optional<CanvasPoint> SdlPlatform::canvasAt(int x, int y) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return toCanvas(scalingFor(presenter_.mode(), w, h), x, y);
}

std::optional<CanvasPoint> SdlPlatform::mousePosition() {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return canvasAt(x, y);
}

void SdlPlatform::present(const Image& canvas) {
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws) return;
  if (ws != lastSurface_) presenter_.invalidate();
  lastSurface_ = ws;
  SDL_LockSurface(ws);
  presenter_.present(canvasSurface(canvas), ws);
  SDL_UnlockSurface(ws);
}

void SdlPlatform::show() {
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws) return;
  // The window changed between present and show (resized, exposed, switched mode): put the
  // frame up whole on the surface it has now.
  if (ws != lastSurface_) presenter_.invalidate();
  lastSurface_ = ws;
  if (presenter_.invalid()) {
    SDL_LockSurface(ws);
    presenter_.redrawIfInvalid(ws);
    SDL_UnlockSurface(ws);
  }
  const std::vector<SDL_Rect> changed = presenter_.takeChanged();
  // A still frame sends nothing at all.
  if (!changed.empty()) SDL_UpdateWindowSurfaceRects(window_, changed.data(), int(changed.size()));
}

void SdlPlatform::limitFrameRate(int fps) {
  using Clock = std::chrono::steady_clock;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  const int64_t wake = scheduleFrame(schedule_, now, fps);
  if (wake > now) std::this_thread::sleep_until(Clock::time_point(std::chrono::nanoseconds(wake)));
  if (frameStarted) frameStarted();
}

int SdlPlatform::uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

void SdlPlatform::quit() { throw QuitRequested{}; }

bool SdlPlatform::padConnected(int fighter) const { return controllers_ && controllers_->connected(fighter); }

void SdlPlatform::setPeople(const std::array<bool, fighterCount>& people) {
  if (controllers_) controllers_->setPeople(people, pendingEvents_);
}

bool SdlPlatform::padWaiting() const { return controllers_ && controllers_->waiting(); }

void SdlPlatform::showPointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::rumble(int fighter, double strength, int ms) {
  if (controllers_) controllers_->rumble(fighter, strength, ms);
}

void SdlPlatform::openAudio() {
  audio_ = std::make_unique<AudioOut>();
  audio_->setChoice(sound_);
  if (!audio_->open()) std::fprintf(stderr, "pebbleclash: playing without sound: %s\n", audio_->problem().c_str());
}

void SdlPlatform::play(Effect effect, int pan) {
  if (audio_) audio_->play(effect, pan);
}

void SdlPlatform::stopSounds() {
  if (audio_) audio_->stopAll();
}

void SdlPlatform::setSound(const SoundChoice& choice) {
  if (choice == sound_) return;
  sound_ = choice;
  if (audio_) audio_->setChoice(choice);
  if (soundChosen) soundChosen(choice);
}
