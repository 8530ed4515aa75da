#include "web/page_picture.h"

#include <algorithm>
#include <cstring>

namespace {

// Changes are found in blocks of this many canvas pixels a side, as on the desktop: a
// fighter or a bullet costs a few blocks, a busy frame a few dozen rectangles to hand over.
constexpr int block = 16;
constexpr int blocksX = (canvasW + block - 1) / block, blocksY = (canvasH + block - 1) / block;
// Opaque black in either byte order the canvas comes in (RGBA bytes or 0xAARRGGBB words).
constexpr uint32_t black = 0xff000000u;

}  // namespace

void PagePicture::view(int width, int height, ScalingMode mode) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_ && mode == mode_ && !screen_.empty()) return;
  width_ = width;
  height_ = height;
  mode_ = mode;
  scaling_ = scalingFor(mode, width, height);
  // Fill at a whole scale, and sharp, sample every block's inside: the replicated picture.
  fill_.prepare(canvasW, canvasH, scaling_);
  screen_.assign(size_t(width) * size_t(height), black);
  full_ = true;
}

void PagePicture::redraw(int cx0, int cy0, int cx1, int cy1) {
  // The blended edges around the area change with it.
  const FillArea r = fill_.reach(cx0, cy0, cx1, cy1);
  const PixelRows target{screen_.data(), width_, height_, width_};
  const PixelRows canvas{drawn_.data(), canvasW, canvasH, canvasW};
  fill_.draw(canvas, target, r);
  // Clipped to the page, as the drawing is.
  const int x0 = std::max(scaling_.offsetX + r.x0, 0), y0 = std::max(scaling_.offsetY + r.y0, 0);
  const int x1 = std::min(scaling_.offsetX + r.x1, width_), y1 = std::min(scaling_.offsetY + r.y1, height_);
  if (x0 < x1 && y0 < y1) changed_.push_back({x0, y0, x1 - x0, y1 - y0});
}

const std::vector<PageRect>& PagePicture::draw(const uint32_t* canvas) {
  changed_.clear();
  if (screen_.empty()) view(canvasW, canvasH, mode_);
  const size_t rowBytes = size_t(canvasW) * 4;
  if (full_ || drawn_.empty()) {
    drawn_.assign(canvas, canvas + size_t(canvasW) * canvasH);
    std::fill(screen_.begin(), screen_.end(), black);
    redraw(0, 0, canvasW, canvasH);
    changed_.assign(1, {0, 0, width_, height_});
    full_ = false;
    return changed_;
  }
  // Which blocks changed; most rows of a frame are untouched and skipped whole.
  uint8_t dirty[blocksY][blocksX] = {};
  for (int y = 0; y < canvasH; ++y) {
    const uint32_t *now = canvas + size_t(y) * canvasW, *was = drawn_.data() + size_t(y) * canvasW;
    if (std::memcmp(now, was, rowBytes) == 0) continue;
    for (int bx = 0; bx < blocksX; ++bx) {
      const int x0 = bx * block, len = std::min(block, canvasW - x0);
      if (!dirty[y / block][bx] && std::memcmp(now + x0, was + x0, size_t(len) * 4) != 0) dirty[y / block][bx] = 1;
    }
  }
  // Runs of changed blocks along each band, joined with the run above that spans the same
  // columns, are the areas redrawn.
  struct Area { int x0, y0, x1, y1; };
  std::vector<Area> areas;
  std::vector<size_t> above;
  for (int by = 0; by < blocksY; ++by) {
    std::vector<size_t> here;
    const int y0 = by * block, y1 = std::min(y0 + block, canvasH);
    for (int bx = 0; bx < blocksX;) {
      if (!dirty[by][bx]) {
        ++bx;
        continue;
      }
      int end = bx;
      while (end < blocksX && dirty[by][end]) ++end;
      const int x0 = bx * block, x1 = std::min(end * block, canvasW);
      const auto joined = std::find_if(above.begin(), above.end(), [&](size_t i) { return areas[i].x0 == x0 && areas[i].x1 == x1; });
      if (joined != above.end()) {
        areas[*joined].y1 = y1;
        here.push_back(*joined);
      } else {
        areas.push_back({x0, y0, x1, y1});
        here.push_back(areas.size() - 1);
      }
      bx = end;
    }
    above = std::move(here);
  }
  for (const Area& a : areas)
    for (int y = a.y0; y < a.y1; ++y)
      std::memcpy(drawn_.data() + size_t(y) * canvasW + a.x0, canvas + size_t(y) * canvasW + a.x0, size_t(a.x1 - a.x0) * 4);
  for (const Area& a : areas) redraw(a.x0, a.y0, a.x1, a.y1);
  return changed_;
}
