// Where the canvas sits in a window of any size, in either display mode, and the pointer
// mapped back onto the canvas.
// Used by the SDL platform on every present and pointer read, and by its tests.
#pragma once

#include "gfx/platform.h"

// The display the game was drawn for (the canvas at 4x): what the desktop is taken to be
// when SDL cannot tell its size.
inline constexpr int windowW = 1920;
inline constexpr int windowH = 1024;

// Sharp: the largest whole scale that fits, every canvas pixel a square block.
// Fill: the largest fractional scale that fits with the aspect kept; each canvas pixel is
// drawn as a block at the next whole scale and blended down, so blocks stay crisp and only
// their edges blend, over at most one screen pixel.
enum class ScalingMode { Sharp, Fill };

struct Scaling {
  // Sharp: each canvas pixel is a scale x scale block on the screen. Fill: the whole
  // multiple the canvas is taken to be drawn at before it is blended down to width x height.
  int scale = 1;
  int offsetX = 0, offsetY = 0;           // top-left corner of the scaled canvas in the window
  int width = canvasW, height = canvasH;  // the scaled canvas's size on the screen
  ScalingMode mode = ScalingMode::Sharp;
  friend bool operator==(const Scaling&, const Scaling&) = default;
};

// The largest whole k with the whole canvas inside the window, centred with black bars; a
// window too small even for 1x shows the canvas's top-left corner.
constexpr Scaling scalingFor(int width, int height, int cw = canvasW, int ch = canvasH) {
  const int kw = width / cw, kh = height / ch;
  const int k = kw < kh ? kw : kh;
  if (k < 1) return {1, 0, 0, cw, ch};
  return {k, (width - cw * k) / 2, (height - ch * k) / 2, cw * k, ch * k};
}

// Either mode. Fill spans the whole of the window's tighter axis and is centred on the
// other, its length there rounded to the nearest pixel, so that where the scale is whole it
// is exactly the sharp picture. A window smaller than the canvas is filled too, at below 1x.
constexpr Scaling scalingFor(ScalingMode mode, int width, int height, int cw = canvasW, int ch = canvasH) {
  if (mode == ScalingMode::Sharp || width < 1 || height < 1) return scalingFor(width, height, cw, ch);
  Scaling s;
  s.mode = ScalingMode::Fill;
  if (int64_t(width) * ch <= int64_t(height) * cw) {
    s.width = width;
    s.height = int((2 * int64_t(width) * ch + cw) / (2 * int64_t(cw)));
  } else {
    s.height = height;
    s.width = int((2 * int64_t(height) * cw + ch) / (2 * int64_t(ch)));
  }
  s.offsetX = (width - s.width) / 2;
  s.offsetY = (height - s.height) / 2;
  const int kw = (s.width + cw - 1) / cw, kh = (s.height + ch - 1) / ch;
  s.scale = kw > kh ? kw : kh;
  return s;
}

// The canvas pixel under a window pixel, or nothing on a bar. In fill mode that is the
// canvas pixel under the screen pixel's centre, the one whose colour has the larger share
// of a blended edge. The test for the left and top bars comes before the division, which
// would round a small negative back to pixel 0.
constexpr std::optional<CanvasPoint> toCanvas(const Scaling& s, int x, int y) {
  const int dx = x - s.offsetX, dy = y - s.offsetY;
  if (dx < 0 || dy < 0) return std::nullopt;
  const CanvasPoint p = s.mode == ScalingMode::Sharp
                            ? CanvasPoint{dx / s.scale, dy / s.scale}
                            : CanvasPoint{int((2 * int64_t(dx) + 1) * canvasW / (2 * int64_t(s.width))),
                                          int((2 * int64_t(dy) + 1) * canvasH / (2 * int64_t(s.height)))};
  if (p.x >= canvasW || p.y >= canvasH) return std::nullopt;
  return p;
}

struct WindowSize {
  int w = 0, h = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What a player changed about the display during a run: only the fields set changed.
struct DisplayChoice {
  std::optional<bool> fullscreen;
  std::optional<ScalingMode> scaling;
  std::optional<WindowSize> window;  // the window's size, once it has settled
  bool empty() const { return !fullscreen && !scaling && !window; }
};

// The first window: the largest multiple of the canvas that fits inside the desktop's usable
// area with room to spare for the window's frame (3x on 1920 x 1080, where 4x would fill the
// whole width), never less than 1x.
constexpr WindowSize firstWindowSize(int areaWidth, int areaHeight) {
  const int k = scalingFor(areaWidth - 1, areaHeight - 1).scale;
  return {canvasW * k, canvasH * k};
}

// A remembered window on today's desktop: no larger than the usable area, no smaller than
// the canvas at 1x.
constexpr WindowSize windowInside(WindowSize saved, int areaWidth, int areaHeight) {
  auto clamp = [](int v, int lo, int hi) { return v > hi ? hi : v < lo ? lo : v; };
  const int maxW = areaWidth > canvasW ? areaWidth : canvasW, maxH = areaHeight > canvasH ? areaHeight : canvasH;
  return {clamp(saved.w, canvasW, maxW), clamp(saved.h, canvasH, maxH)};
}
