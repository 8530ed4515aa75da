// Where the canvas sits in a window of any size: the largest whole scale that fits, centred,
// and the pointer mapped back into the logical 1920 x 1024 window the menu tests clicks in.
// Used by the SDL platform on every present and pointer read, and by its tests.
#pragma once

#include "gfx/platform.h"

// The logical window: the 480 x 256 canvas at 4x. The screens work in it whatever the
// real window's size.
inline constexpr int windowW = 1920;
inline constexpr int windowH = 1024;
inline constexpr int logicalScale = 4;
inline constexpr int screenCanvasW = windowW / logicalScale;
inline constexpr int screenCanvasH = windowH / logicalScale;

struct Scaling {
  int scale = 1;                 // k: each canvas pixel is a k x k block on the screen
  int offsetX = 0, offsetY = 0;  // top-left corner of the scaled canvas in the window
  friend bool operator==(const Scaling&, const Scaling&) = default;
};

// The largest k with the whole canvas inside the window, centred with black bars; a window
// too small even for 1x shows the canvas's top-left corner.
constexpr Scaling scalingFor(int width, int height, int canvasW = screenCanvasW, int canvasH = screenCanvasH) {
  const int kw = width / canvasW, kh = height / canvasH;
  const int k = kw < kh ? kw : kh;
  if (k < 1) return {1, 0, 0};
  return {k, (width - canvasW * k) / 2, (height - canvasH * k) / 2};
}

// A window pixel in logical window pixels. A point on a bar lands outside 0..1919 x 0..1023,
// so no hit area can take it: left of or above the canvas it maps to -logicalScale, because
// a small negative divided by 4 would round back to canvas pixel 0.
constexpr MousePosition toLogical(const Scaling& s, int x, int y) {
  auto axis = [&](int v, int offset) {
    const int d = v - offset;
    return d < 0 ? -logicalScale : d * logicalScale / s.scale;
  };
  return {axis(x, s.offsetX), axis(y, s.offsetY)};
}

struct WindowSize {
  int w = 0, h = 0;
};

// The first window: the largest multiple of the canvas that fits inside the desktop's usable
// area with room to spare for the window's frame (3x on 1920 x 1080, where 4x would fill the
// whole width), never less than 1x.
constexpr WindowSize firstWindowSize(int areaWidth, int areaHeight) {
  const int k = scalingFor(areaWidth - 1, areaHeight - 1).scale;
  return {screenCanvasW * k, screenCanvasH * k};
}
