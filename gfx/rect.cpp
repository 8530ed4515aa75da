#include "gfx/rect.h"

#include <cstddef>

int32_t addTruncated(int32_t coordinate, double delta) {
  // static_cast truncates toward zero, which is the rule we want, including below zero.
  return static_cast<int32_t>(static_cast<double>(coordinate) + delta);
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && a.y < b.y + b.h && a.x + a.w > b.x && a.y + a.h > b.y;
}

bool containsPoint(const PixelRect& r, int32_t px, int32_t py) {
  return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

int firstOverlap(const PixelRect& r, const std::vector<PixelRect>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (overlaps(r, list[i])) return static_cast<int>(i);
  }
  return -1;
}
