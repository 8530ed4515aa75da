#include "match/collision.h"

namespace {

// hits(probe, visit) calls visit(box) for every box that overlaps probe, in list order.
// Each axis takes its hits once, before any push-out of that axis: the probe stays where
// the move put the rectangle while the pushes move the rectangle itself.
template <class Hits>
Contacts collideWith(PixelRect& rect, int dx, double dy, Hits&& hits) {
  Contacts c;
  rect.x += dx;
  // With no move along an axis nothing is pushed, so its hits need not be looked for.
  if (dx != 0) {
    const PixelRect probe = rect;
    hits(probe, [&](const PixelRect& box) {
      if (dx > 0) {
        rect.setRight(box.left());
        c.right = true;
      } else {
        rect.setLeft(box.right());
        c.left = true;
      }
    });
  }
  rect.y = addTruncated(rect.y, dy);
  if (dy > 0 || dy < 0) {
    const PixelRect probe = rect;
    hits(probe, [&](const PixelRect& box) {
      if (dy > 0) {
        rect.setBottom(box.top());
        c.bottom = true;
      } else {
        rect.setTop(box.bottom());
        c.top = true;
      }
    });
  }
  return c;
}

}  // namespace

SolidIndex::SolidIndex(const SolidList& solids, int columns, int rows)
    : boxes_(solids),
      columns_(columns),
      rows_(rows),
      words_((solids.size() + 63) / 64),
      columnBits_(words_ * size_t(columns)),
      rowBits_(words_ * size_t(rows)),
      reachedCells_(size_t(rows)) {
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const PixelRect& b = boxes_[i];
    const size_t w = i / 64;
    const uint64_t bit = uint64_t(1) << (i % 64);
    const Span cs = cellsOf(b.x, b.w, columns_), rs = cellsOf(b.y, b.h, rows_);
    for (int c = cs.first; c <= cs.last; ++c) columnBits_[w * size_t(columns_) + size_t(c)] |= bit;
    for (int r = rs.first; r <= rs.last; ++r) {
      rowBits_[w * size_t(rows_) + size_t(r)] |= bit;
      reachedCells_[size_t(r)] |= (uint32_t(2) << cs.last) - (uint32_t(1) << cs.first);
    }
  }
}

std::vector<PixelRect> hitTest(const PixelRect& rect, const SolidList& tilerectlist) {
  std::vector<PixelRect> hits;
  for (const PixelRect& box : tilerectlist)
    if (overlaps(rect, box)) hits.push_back(box);
  return hits;
}

Contacts collide(PixelRect& rect, int dx, double dy, const SolidList& tilerectlist) {
  return collideWith(rect, dx, dy, [&](const PixelRect& probe, auto&& visit) {
    for (const PixelRect& box : tilerectlist)
      if (overlaps(probe, box)) visit(box);
  });
}

Contacts collide(PixelRect& rect, int dx, double dy, const SolidIndex& solids) {
  return collideWith(rect, dx, dy,
                     [&](const PixelRect& probe, auto&& visit) { solids.forEachHit(probe, visit); });
}
