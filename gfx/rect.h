// Integer rectangles in canvas pixels, with the game's exact rules for moving and overlapping.
// Everything that moves or collides (fighters, bullets, bombs, hit areas) goes through these.
#pragma once

#include <cstdint>
#include <vector>

struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;

  int32_t left() const { return x; }
  int32_t right() const { return x + w; }
  int32_t top() const { return y; }
  int32_t bottom() const { return y + h; }
  int32_t centreX() const { return x + w / 2; }

  // Setting an edge moves the rectangle; its size never changes.
  void setLeft(int32_t v) { x = v; }
  void setRight(int32_t v) { x = v - w; }
  void setTop(int32_t v) { y = v; }
  void setBottom(int32_t v) { y = v - h; }

  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Adds a real displacement to an integer coordinate: the sum is taken in double precision
// and truncated toward zero. So 100 + 0.9 stays 100 while 100 - 0.1 drops to 99: small
// downward drifts are lost and small upward ones cost a whole pixel. The fighters' jump
// heights and hang times depend on this exact rule.
inline int32_t addTruncated(int32_t coordinate, double delta) {
  // static_cast truncates toward zero, which is the rule we want, including below zero.
  return static_cast<int32_t>(static_cast<double>(coordinate) + delta);
}

// Strict: rectangles that only share an edge do not overlap, so a fighter standing on a
// tile (bottom == tile top) is not inside it. Inline: every collision test of a look-ahead
// comes down to it.
inline bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && a.y < b.y + b.h && a.x + a.w > b.x && a.y + a.h > b.y;
}
bool containsPoint(const PixelRect& r, int32_t px, int32_t py);

// Index of the first rectangle in list order that overlaps r, or -1.
int firstOverlap(const PixelRect& r, const std::vector<PixelRect>& list);
