#include "web/frame_clock.h"

#include <algorithm>

#include "gfx/platform.h"

namespace {

constexpr double stepMs = 1000.0 / framesPerSecond;
// A 60 Hz display's frames come a little early or late; each still gets its one step, and
// the time owed keeps the count right over a second.
constexpr double earlyMs = 2.0;
// After a stall (a hidden page gets no animation frames, a busy machine few) the game goes
// on from where it stood instead of racing through the time it missed.
constexpr int maxSteps = 4;

}  // namespace

int FrameClock::advance(double now) {
  if (!last_) {
    last_ = now;
    return 1;
  }
  owed_ += std::max(0.0, now - *last_);
  last_ = now;
  int steps = 0;
  while (owed_ >= stepMs - earlyMs && steps < maxSteps) {
    owed_ -= stepMs;
    ++steps;
  }
  if (owed_ > stepMs) owed_ = 0;
  return steps;
}
