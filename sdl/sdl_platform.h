// The Platform of the real game: SDL's window (desktop full screen or a resizable window,
// the canvas sharp at a whole scale or filling it at a fractional one), event queue, mouse,
// controllers and clock, and a seeded random generator. Start-up creates one; its
// destructor closes everything.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "gfx/platform.h"
#include "sdl/presenter.h"
#include "sdl/scaling.h"
#include "sdl/focus_gate.h"
#include "sdl/frame_schedule.h"
#include "sdl/surface_view.h"

class AudioOut;
class Controllers;

enum class WindowMode { DesktopFullscreen, Windowed };


// Starts SDL's video, events, timer and controllers; the window comes later, once the
// pictures are in.
class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens the window with its caption, full screen on the desktop unless asked for a
  // window; throws on failure. `window` is the size a window takes, brought inside the
  // desktop; without it the first window is the largest whole multiple of the canvas that
  // fits.
  void openWindow(const char* caption, WindowMode mode = WindowMode::DesktopFullscreen,
                  std::optional<WindowSize> window = {});
  // Alt+Enter and F11: desktop full screen <-> a window of the last window's size.
  void toggleWindowMode();
  WindowMode windowMode() const { return mode_; }
  SDL_Window* window() const { return window_; }
  // F10: sharp <-> fill.
  void setScalingMode(ScalingMode mode) { presenter_.setMode(mode); }
  ScalingMode scalingMode() const { return presenter_.mode(); }
  void toggleScalingMode();

  // Called with what the player changed, once it has settled: half a second after the last
  // key or resize, so that dragging a window's edge is one change, not one per step.
  std::function<void(const DisplayChoice&)> displayChosen;
  // Hands over what is still settling at once, when the run ends.
  void settleDisplayChoice();
  void setIcon(const Image& icon);
  // The canvas: an opaque picture, in the layout the window surface normally has.
  Image createCanvas(int w, int h);

  std::vector<Event> drainEvents() override;
  std::optional<CanvasPoint> mousePosition() override;
  void present(const Image& canvas) override;
  void show() override;
  void limitFrameRate(int fps) override;
  int uniform(int lo, int hi) override;
  [[noreturn]] void quit() override;
  bool padConnected(int fighter) const override;
  bool padWaiting() const override;
  void setPeople(const std::array<bool, fighterCount>& people) override;
  void rumble(int fighter, double strength, int ms) override;
  void showPointer(bool shown) override;

  // Renders the effects and opens the audio device, once the pictures are in; without a
  // device it says so in one line and the game plays on silent.
  void openAudio();
  void play(Effect effect, int pan) override;
  void stopSounds() override;
  void setSound(const SoundChoice& choice) override;
  // Called with the player's every change of mute or volume made after start-up.
  std::function<void(const SoundChoice&)> soundChosen;
  AudioOut* audio() const { return audio_.get(); }

  // Called as each frame's wait ends, for the benchmark build that logs the frames held.
  std::function<void()> frameStarted;

 private:
  void followFocus(uint8_t windowEvent, std::vector<Event>& events);
  // The canvas pixel under a window pixel, through the window's size and scaling now.
  std::optional<CanvasPoint> canvasAt(int x, int y) const;
  // The canvas's pixels as the presenter reads them: one view, made for the first canvas
  // and kept while the same pixels come back every frame.
  SDL_Surface* canvasSurface(const Image& canvas);
  void noteChange();
  void noteWindowSize();


  SDL_Window* window_ = nullptr;
  WindowMode mode_ = WindowMode::DesktopFullscreen;
  std::optional<WindowSize> windowSize_;  // what a window is given when full screen is left
  DisplayChoice pending_;                 // changed, not yet settled
  bool windowPending_ = false;            // the window may have a new size
  int64_t settlesAt_ = 0;                 // steady clock, ns
  Presenter presenter_;
  SurfacePtr canvasView_;
  SDL_Surface* lastSurface_ = nullptr;  // a new window surface means a full redraw
  FrameSchedule schedule_;
  FocusGate focus_;
  std::mt19937 random_;
  std::unique_ptr<Controllers> controllers_;
  std::unique_ptr<AudioOut> audio_;
  SoundChoice sound_;
  std::vector<Event> pendingEvents_;  // made outside a drain, handed over by the next one  // none when SDL cannot start its controller support
};
