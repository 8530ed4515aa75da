// Game controllers as the browser's Gamepad API shows them, turned into the game's pad
// events with the desktop's rules: the first controller drives fighter 1, the second
// fighter 2, a third waits and takes over the first fighter that comes free, and unplugging
// one lets go of everything it held. The page reads every pad's state once an animation
// frame and hands it over here; this side needs no browser, so it is tested natively.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/pad_seats.h"
#include "gfx/platform.h"

// One pad in the Gamepad API's "standard" layout, as read in one animation frame.
struct PadReading {
  uint32_t buttons = 0;  // bit i: buttons[i].pressed (0 A, 1 B, 2 X, 3 Y, 4 LB, 5 RB, 8 Back, ...)
  // The left stick and the triggers scaled to SDL's range, so that the desktop's dead zones
  // hold: sticks -32767 to 32767 with y growing downward, triggers 0 to 32767.
  int stickX = 0, stickY = 0, leftTrigger = 0, rightTrigger = 0;
};

class WebPads {
 public:
  // `index` is the Gamepad API's index. A pad seen for the first time is plugged in now,
  // holding nothing, so that a button pressed before the browser revealed it (browsers show
  // a pad only after a press) goes down at once.
  void read(int index, const PadReading& reading, std::vector<Event>& out);
  void unplug(int index, std::vector<Event>& out) { seats_.unplug(index, out); }
  // Only the fighters people play get pads, handed out again in plug order.
  void setPeople(const std::array<bool, fighterCount>& people, std::vector<Event>& out) {
    seats_.setPeople(people, out);
  }

  bool connected(int fighter) const { return seats_.connected(fighter); }
  bool waiting() const { return seats_.waiting(); }
  // The Gamepad API index of the fighter's pad, or -1.
  int indexOf(int fighter) const { return seats_.idOf(fighter); }

 private:
  PadSeats seats_;
};
