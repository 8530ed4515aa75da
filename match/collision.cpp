#include "match/collision.h"

std::vector<PixelRect> hitTest(const PixelRect& rect, const SolidList& tilerectlist) {
  std::vector<PixelRect> hits;
  for (const PixelRect& box : tilerectlist)
    if (overlaps(rect, box)) hits.push_back(box);
  return hits;
}

Contacts collide(PixelRect& rect, int dx, double dy, const SolidList& tilerectlist) {
  Contacts c;
  rect.x += dx;
  for (const PixelRect& box : hitTest(rect, tilerectlist)) {
    if (dx > 0) {
      rect.setRight(box.left());
      c.right = true;
    } else if (dx < 0) {
      rect.setLeft(box.right());
      c.left = true;
    }
  }
  rect.y = addTruncated(rect.y, dy);
  for (const PixelRect& box : hitTest(rect, tilerectlist)) {
    if (dy > 0) {
      rect.setBottom(box.top());
      c.bottom = true;
    } else if (dy < 0) {
      rect.setTop(box.bottom());
      c.top = true;
    }
  }
  return c;
}
