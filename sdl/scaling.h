// Where the canvas sits in a window of any size: the largest whole scale that fits, centred,
// and the pointer mapped back onto the canvas.
// Used by the SDL platform on every present and pointer read, and by its tests.
#pragma once

#include "gfx/platform.h"

// The display the game was drawn for (the canvas at 4x): what the desktop is taken to be
// when SDL cannot tell its size.
inline constexpr int windowW = 1920;
inline constexpr int windowH = 1024;

struct Scaling {
  int scale = 1;                 // k: each canvas pixel is a k x k block on the screen
  int offsetX = 0, offsetY = 0;  // top-left corner of the scaled canvas in the window
  friend bool operator==(const Scaling&, const Scaling&) = default;
};

// The largest k with the whole canvas inside the window, centred with black bars; a window
// too small even for 1x shows the canvas's top-left corner.
constexpr Scaling scalingFor(int width, int height, int cw = canvasW, int ch = canvasH) {
  const int kw = width / cw, kh = height / ch;
  const int k = kw < kh ? kw : kh;
  if (k < 1) return {1, 0, 0};
  return {k, (width - cw * k) / 2, (height - ch * k) / 2};
}

// The canvas pixel under a window pixel, or nothing on a bar. The test for the left and top
// bars comes before the division, which would round a small negative back to pixel 0.
constexpr std::optional<CanvasPoint> toCanvas(const Scaling& s, int x, int y) {
  const int dx = x - s.offsetX, dy = y - s.offsetY;
  if (dx < 0 || dy < 0) return std::nullopt;
  const CanvasPoint p{dx / s.scale, dy / s.scale};
  if (p.x >= canvasW || p.y >= canvasH) return std::nullopt;
  return p;
}

struct WindowSize {
  int w = 0, h = 0;
};

// The first window: the largest multiple of the canvas that fits inside the desktop's usable
// area with room to spare for the window's frame (3x on 1920 x 1080, where 4x would fill the
// whole width), never less than 1x.
constexpr WindowSize firstWindowSize(int areaWidth, int areaHeight) {
  const int k = scalingFor(areaWidth - 1, areaHeight - 1).scale;
  return {canvasW * k, canvasH * k};
}
