// The browser's edge behind Platform: the page (web/page.js) hands over keys, clicks, the
// pointer, focus changes and gamepads as they come, and reads back the picture to draw. No
// SDL: the key codes are the game's own (gfx/keys.h), the picture goes out as RGBA bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/platform.h"
#include "gfx/random.h"
#include "sdl/focus_gate.h"
#include "web/pads.h"

class WebPlatform : public Platform {
 public:
  // Power-up draws come from a small generator of the game's own, so that a seed gives the
  // same draws in every browser (the standard libraries' distributions differ).
  explicit WebPlatform(uint64_t seed);

  // From the page.
  void keyDown(int32_t key) { focus_.keyDown(key, pending_); }
  void keyUp(int32_t key) { focus_.keyUp(key, pending_); }
  void mouseDown(int button, std::optional<CanvasPoint> at) { focus_.mouseDown(button, at, pending_); }
  void pointer(std::optional<CanvasPoint> at) { pointer_ = at; }
  void focusLost() { focus_.focusLost(pending_); }
  void focusGained() { focus_.focusGained({}); }
  void padRead(int index, const PadReading& reading) { pads_.read(index, reading, pending_); }
  void padUnplugged(int index) { pads_.unplug(index, pending_); }
  void requestQuit() { pending_.push_back({Event::Kind::Quit}); }

  // The last picture presented, 480 x 256 RGBA bytes, and whether it changed since the page
  // last took it (a still screen costs the page nothing).
  const uint8_t* picture() const { return reinterpret_cast<const uint8_t*>(rgba_.data()); }
  bool takeChanged();
  // Every power-up draw so far, for tests that check a seed against the desktop's draws.
  const std::vector<int>& draws() const { return draws_; }

  std::vector<Event> drainEvents() override;
  std::optional<CanvasPoint> mousePosition() override { return pointer_; }
  void present(const Image& canvas) override;
  void show() override;
  void limitFrameRate(int) override {}  // the page's animation frames pace the game
  [[noreturn]] void quit() override;
  int uniform(int lo, int hi) override;
  bool padConnected(int fighter) const override { return pads_.connected(fighter); }
  bool padWaiting() const override { return pads_.waiting(); }
  void setPeople(const std::array<bool, fighterCount>& people) override { pads_.setPeople(people, pending_); }
  void rumble(int fighter, double strength, int ms) override;
  void showPointer(bool shown) override;
  // The page plays the effects with Web Audio, from the samples handed over once.
  void play(Effect effect, int pan) override;
  void stopSounds() override;
  void setSound(const SoundChoice& choice) override;

 private:
  FocusGate focus_;
  WebPads pads_;
  std::vector<Event> pending_;
  std::optional<CanvasPoint> pointer_;
  std::vector<uint32_t> rgba_;  // bytes R, G, B, A in memory order
  bool presentedChange_ = false, shownChange_ = false;
  SeededRandom random_;  // the power-up draws of the replay tool's --seed
  std::vector<int> draws_;
};
