// The one door between the screens and the outside world: keys, mouse and controllers, the
// screen, sound, frame pacing, randomness and quitting. The game runs on SdlPlatform; tests and
// tools supply their own (a scripted one feeds events frame by frame).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/image.h"
#include "sound/effect.h"

// A game controller's inputs as the screens see them. The stick and the triggers are
// analogue, so the platform turns each into presses and releases of virtual buttons.
enum class PadButton {
  South, East, West, North,  // A, B, X, Y on an Xbox layout
  Back, Guide, Start,
  LeftShoulder, RightShoulder,
  DpadLeft, DpadRight, DpadUp, DpadDown,
  StickLeft, StickRight, StickUp, StickDown,  // the left stick past its dead zone
  LeftTrigger, RightTrigger,
};
inline constexpr int padButtonCount = int(PadButton::RightTrigger) + 1;

inline constexpr int fighterCount = 2;

// Every screen's loop runs at this rate; every duration in the game is counted in its frames.
inline constexpr int framesPerSecond = 60;

// Every screen draws on one canvas of this size; the platform scales it to the screen.
inline constexpr int canvasW = 480;
inline constexpr int canvasH = 256;

// A canvas pixel, whatever the window's size and scale.
struct CanvasPoint {
  int x = 0, y = 0;
  friend bool operator==(const CanvasPoint&, const CanvasPoint&) = default;
};

struct Event {
  // FocusLost follows the key-ups of every key held as the window lost the focus.
  enum class Kind { Quit, KeyDown, KeyUp, MouseDown, PadDown, PadUp, FocusLost };
  Kind kind = Kind::Quit;
  int32_t key = 0;  // key code (gfx/keys.h), for KeyDown and KeyUp
  int button = 0;   // mouse button number, for MouseDown (1 is the left button)
  int fighter = 0;  // PadDown and PadUp: 0 or 1, the fighter whose controller it is
  PadButton pad = PadButton::South;
  // MouseDown: the canvas pixel the press happened on, or nothing on a bar or outside the
  // window. A pointer that moves and presses within one frame has already left the spot
  // mousePosition gave at the frame's start, so a click is tested here, never there.
  std::optional<CanvasPoint> at = std::nullopt;
};

// Uniform integers in a closed range. The power-up draws its kind from here, so a replay
// can fix the draws.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int uniform(int lo, int hi) = 0;
};

// Thrown by Platform::quit to unwind whichever screen is running; the entry point catches
// it, lets every resource close and ends with status 0.
struct QuitRequested {};

class Platform : public RandomSource {
 public:
  // Called once per frame by each screen: every event pending since the last call.
  // Key repeats never arrive; kinds the game does not use are dropped.
  virtual std::vector<Event> drainEvents() = 0;
  // The canvas pixel under the pointer now, or nothing while it is over a bar or out of
  // the window. Clicks carry their own position (Event::at).
  virtual std::optional<CanvasPoint> mousePosition() = 0;
  // Scales the canvas onto the window (not yet visible).
  virtual void present(const Image& canvas) = 0;
  // Makes the presented window content visible.
  virtual void show() = 0;
  // Waits so that the calling loop runs at most `fps` frames per second.
  virtual void limitFrameRate(int fps) = 0;
  // Ends the run: throws QuitRequested, never returns.
  [[noreturn]] virtual void quit() = 0;

  // Whether a controller drives fighter 0 or 1 right now. A controller that is unplugged
  // first sends a PadUp for everything it held.
  virtual bool padConnected(int /*fighter*/) const { return false; }
  // Which fighters people play: controllers go to them alone, in the order they were
  // plugged in. A controller moved to another fighter first sends a PadUp for what it held.
  virtual void setPeople(const std::array<bool, fighterCount>& /*people*/) {}
  // Whether a controller is plugged in that waits for a fighter to come free.
  virtual bool padWaiting() const { return false; }
  // Shakes the controller of that fighter, if it has one that can: strength 0 to 1.
  virtual void rumble(int /*fighter*/, double /*strength*/, int /*ms*/) {}
  // Shows or hides the mouse pointer over the window: a match has no use for it.
  virtual void showPointer(bool /*shown*/) {}

  // Starts an effect, panned within ±panLimit; nothing while the sound is muted. A platform
  // without sound ignores it, as a test's does.
  virtual void play(Effect /*effect*/, int /*pan*/) {}
  // Cuts every sound at once, as leaving a match does.
  virtual void stopSounds() {}
  // The player's mute and volume, from the start and after every change; muting cuts what
  // plays. A platform that remembers them between runs does so from here.
  virtual void setSound(const SoundChoice& /*choice*/) {}
};
