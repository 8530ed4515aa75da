// A Platform for tests: each frame's events and pointer position come from a script, the
// canvas is read back at every present, and Quit, rumbles and sounds are recorded.
#pragma once

#include <array>
#include <vector>

#include "gfx/platform.h"

struct ScriptedFrame {
  std::vector<Event> events;
  std::optional<CanvasPoint> mouse;  // nothing: the pointer is off the canvas
};

// The frame's events as a platform hands them over: each click() pressed where the frame's
// pointer stands, as on a platform whose pointer stood still through the frame.
std::vector<Event> delivered(const ScriptedFrame& frame);

// Thrown when a screen asks for the events of a frame the script does not have.
struct ScriptEnded {};

// A picture of its own with the same pixels, as a screen's canvas was at one moment.
Image copyOf(const Image& picture);

Event keyDown(int key);
Event keyUp(int key);
// A click where the frame's pointer stands (see delivered).
Event click(int button = 1);
// A click that happened at `at`, wherever the frame's pointer stands: nothing for one on a
// bar or outside the window.
Event clickAt(std::optional<CanvasPoint> at, int button = 1);
Event quitRequest();
Event padDown(int fighter, PadButton b);
Event padUp(int fighter, PadButton b);

struct RumbleCall {
  int fighter;
  double strength;
  int ms;
};

class ScriptedPlatform : public Platform {
 public:
  std::vector<ScriptedFrame> frames;  // the n-th drain returns frames[n]
  std::vector<int> draws;             // random draws in order, repeated when they run out

  int drains = 0, presents = 0, shows = 0, frameWaits = 0, randomCalls = 0;
  bool quitCalled = false;
  Image lastPresented;  // a copy of the canvas as it was last presented
  std::array<bool, fighterCount> pads{};  // which fighters have a controller
  std::vector<RumbleCall> rumbles;
  std::vector<std::array<bool, fighterCount>> peopleSet;  // every setPeople, in order

  // The frame whose events the next drain returns; grows the script as needed.
  ScriptedFrame& frame(size_t n);

  std::vector<Event> drainEvents() override;
  std::optional<CanvasPoint> mousePosition() override;
  void present(const Image& canvas) override;
  void show() override { ++shows; }
  void limitFrameRate(int) override { ++frameWaits; }
  int uniform(int lo, int hi) override;
  [[noreturn]] void quit() override;
  bool padConnected(int fighter) const override { return pads.at(size_t(fighter)); }
  void rumble(int fighter, double strength, int ms) override { rumbles.push_back({fighter, strength, ms}); }
  void setPeople(const std::array<bool, fighterCount>& people) override { peopleSet.push_back(people); }

  struct Play {
    Effect effect;
    int pan;
    int drain;  // the drains before it: the frame it was played in, counted from 1
    friend bool operator==(const Play&, const Play&) = default;
  };
  std::vector<Play> plays;
  int soundStops = 0;
  std::vector<SoundChoice> soundsSet;
  void play(Effect effect, int pan) override { plays.push_back({effect, pan, drains}); }
  void stopSounds() override { ++soundStops; }
  void setSound(const SoundChoice& choice) override { soundsSet.push_back(choice); }
};

// Fixed draws for simulation tests that need no platform.
struct FixedDraws : RandomSource {
  std::vector<int> draws{0};
  size_t next = 0;
  int uniform(int lo, int) override { return draws.empty() ? lo : draws[next++ % draws.size()]; }
};
