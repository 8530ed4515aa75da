// When the desktop's next frame may start: frame n of a schedule at its start plus n periods,
// and a frame that ran late starts the schedule afresh. SdlPlatform::limitFrameRate sleeps
// until the moment it gives; plain arithmetic on the steady clock's nanoseconds, so tests
// give it any times they like.
#pragma once

#include <algorithm>
#include <cstdint>

// Counted from `start` in whole periods, so that rounding never accumulates into drift.
struct FrameSchedule {
  int64_t start = 0;   // steady clock, ns
  int64_t frames = 0;  // frames scheduled since start
};

// The moment (ns) the frame asked for at `now` may start, never before `now`; the frame is
// taken on the schedule.
inline int64_t scheduleFrame(FrameSchedule& s, int64_t now, int fps) {
  auto due = [&](int64_t n) { return s.start + n * 1'000'000'000 / fps; };
  // A frame that ran more than a frame late starts the schedule afresh instead of rushing to
  // catch up.
  if (s.frames == 0 || now > due(s.frames + 1)) s = {now, 0};
  return std::max(now, due(s.frames++));
}
