// Tile collision for fighters: move one axis at a time, push out of what was entered,
// report the sides that were stopped. Called by Fighter::update.
#pragma once

#include <vector>

#include "gfx/rect.h"
#include "arena/arena.h"

struct Contacts {
  bool top = false, bottom = false, right = false, left = false;
  friend bool operator==(const Contacts&, const Contacts&) = default;
};

// The boxes of the list that overlap rect, in list order.
std::vector<PixelRect> hitTest(const PixelRect& rect, const SolidList& tilerectlist);

// Moves rect by dx, pushes it out sideways, then by dy (truncated toward zero), pushes it
// out vertically. The push direction comes from the sign of the requested move, not the
// distance moved, and every overlapping box of an axis pushes in turn, so the last one in
// list order decides. rect is moved in place.
Contacts collide(PixelRect& rect, int dx, double dy, const SolidList& tilerectlist);
