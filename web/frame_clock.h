// The page's frame clock: the browser calls the game once per animation frame, at whatever
// rate the display refreshes, and the game steps at 60 Hz whatever that rate is.
#pragma once

#include <optional>

class FrameClock {
 public:
  // How many 60 Hz steps to run in the animation frame that starts at `now` (ms). The first
  // frame runs one at once, so the title shows without waiting.
  int advance(double now);

 private:
  std::optional<double> last_;
  double owed_ = 0;  // ms of game time not stepped yet; a little below 0 after an early step
};
