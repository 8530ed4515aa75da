// The picture the page shows: the canvas at the page's own size in device pixels, sharp or
// filling, with the desktop's fill, black around it, redrawn only where the canvas changed.
// web/main.cpp keeps one for the page and hands its pixels and changed rectangles over.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sdl/fill.h"
#include "sdl/scaling.h"

// A rectangle of the page's picture, in device pixels.
struct PageRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

class PagePicture {
 public:
  // The page's size in device pixels and how the canvas fills it; a change redraws
  // everything on the next draw. A size below 1 x 1 counts as 1 x 1.
  void view(int width, int height, ScalingMode mode);
  // Brings the picture up to date with the canvas (canvasW x canvasH 32-bit pixels of any
  // byte order) and returns the rectangles it redrew: none when nothing changed.
  const std::vector<PageRect>& draw(const uint32_t* canvas);
  // The next draw redraws everything, as after a new page.
  void invalidate() { full_ = true; }
  bool invalid() const { return full_; }

  const uint32_t* pixels() const { return screen_.data(); }
  const PageRect* changedRects() const { return changed_.data(); }
  int width() const { return width_; }
  int height() const { return height_; }
  const Scaling& scaling() const { return scaling_; }
  // The canvas pixel under a device pixel, as the desktop maps its window, or nothing on a bar.
  std::optional<CanvasPoint> toCanvas(int x, int y) const { return ::toCanvas(scaling_, x, y); }

 private:
  void redraw(int cx0, int cy0, int cx1, int cy1);

  int width_ = 0, height_ = 0;
  ScalingMode mode_ = ScalingMode::Fill;
  Scaling scaling_;
  Fill fill_;
  std::vector<uint32_t> screen_;  // width_ x height_, opaque
  std::vector<uint32_t> drawn_;   // the canvas as last drawn
  bool full_ = true;
  std::vector<PageRect> changed_;
};
