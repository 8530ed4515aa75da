#include "gfx/rect.h"

#include <cstddef>

bool containsPoint(const PixelRect& r, int32_t px, int32_t py) {
  return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

int firstOverlap(const PixelRect& r, const std::vector<PixelRect>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (overlaps(r, list[i])) return static_cast<int>(i);
  }
  return -1;
}
