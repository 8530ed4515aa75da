// Tile collision: the index of an arena's solid boxes that every test goes through, and the
// fighters' move-then-push-out. Called by Fighter::update, the weapons and the CPU player.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/rect.h"
#include "arena/arena.h"

struct Contacts {
  bool top = false, bottom = false, right = false, left = false;
  friend bool operator==(const Contacts&, const Contacts&) = default;
};

// An arena's solid boxes sorted by the rows and the columns of 16-pixel cells they cover,
// so that a test looks only at the boxes in the cells its rectangle covers. It answers as
// a scan of the whole list does: the boxes that overlap, in list order, which decides
// collision results. Any boxes will do, of any size and anywhere: the cells beyond the
// grid's edges are folded onto its outermost row or column, on both sides, so a box above
// the canvas or off to a side is still found by whatever reaches it there.
//
// Built once per arena (a Stage holds one, which every copy of the match shares); a test
// allocates nothing. Each cell row and column keeps one bit per box, 64 boxes to a word,
// so walking the words in order lists the candidates already sorted and without repeats.
// Most tests in flight meet nothing at all, so a bit per cell that any box reaches into
// answers those first.
class SolidIndex {
 public:
  SolidIndex() = default;
  explicit SolidIndex(const SolidList& solids) : SolidIndex(solids, gridColumns, gridRows) {}
  // One cell for everything: every test looks at every box, as the plain scan of the list
  // does. For measuring what the cells save, and for checking them.
  static SolidIndex scanning(const SolidList& solids) { return SolidIndex(solids, 1, 1); }

  const SolidList& boxes() const { return boxes_; }

  // Calls visit(box) for every box that overlaps rect, in list order.
  template <class Visit>
  void forEachHit(const PixelRect& rect, Visit&& visit) const {
    forEachCandidate(rect, [&](size_t i) {
      if (overlaps(rect, boxes_[i])) visit(boxes_[i]);
      return false;
    });
  }

  // The list index of the first box that overlaps rect, or -1.
  int firstHit(const PixelRect& rect) const {
    int found = -1;
    forEachCandidate(rect, [&](size_t i) {
      if (!overlaps(rect, boxes_[i])) return false;
      found = int(i);
      return true;
    });
    return found;
  }

 private:
  static constexpr int cellShift = 4;
  static_assert(1 << cellShift == tileSize);
  static_assert(gridColumns <= 32, "a row's cells are one 32-bit word");

  SolidIndex(const SolidList& solids, int columns, int rows);

  struct Span {
    int first, last;
  };
  // The cells a rectangle's extent along one axis lies in, folded into 0..cells-1. A box
  // of no size or negative size overlaps what straddles the stretch between its two edges,
  // so that whole stretch is its extent.
  static Span cellsOf(int32_t start, int32_t size, int cells) {
    const int64_t lo = int64_t(start) + std::min(size, 0);
    const int64_t hi = int64_t(start) + std::max(size, 0) - (size > 0 ? 1 : 0);
    auto cell = [cells](int64_t v) { return int(std::clamp<int64_t>(v >> cellShift, 0, cells - 1)); };
    return {cell(lo), cell(hi)};
  }

  // Calls candidate(i) in increasing i for every box whose cells meet rect's, until it
  // returns true.
  template <class Candidate>
  void forEachCandidate(const PixelRect& rect, Candidate&& candidate) const {
    const Span cs = cellsOf(rect.x, rect.w, columns_), rs = cellsOf(rect.y, rect.h, rows_);
    uint32_t reached = 0;
    for (int r = rs.first; r <= rs.last; ++r) reached |= reachedCells_[size_t(r)];
    if ((reached & ((uint32_t(2) << cs.last) - (uint32_t(1) << cs.first))) == 0) return;
    for (size_t w = 0; w < words_; ++w) {
      const uint64_t* column = &columnBits_[w * size_t(columns_)];
      const uint64_t* row = &rowBits_[w * size_t(rows_)];
      uint64_t across = 0, down = 0;
      for (int c = cs.first; c <= cs.last; ++c) across |= column[c];
      for (int r = rs.first; r <= rs.last; ++r) down |= row[r];
      for (uint64_t bits = across & down; bits != 0; bits &= bits - 1)
        if (candidate(w * 64 + size_t(std::countr_zero(bits)))) return;
    }
  }

  SolidList boxes_;
  int columns_ = 1, rows_ = 1;
  size_t words_ = 0;
  // Word w of column c at [w * columns_ + c], of row r at [w * rows_ + r].
  std::vector<uint64_t> columnBits_, rowBits_;
  // Bit c of row r: some box's cells take in cell (c, r).
  std::vector<uint32_t> reachedCells_ = std::vector<uint32_t>(1);
};

// The first box of the index that overlaps r, or -1: firstOverlap over the same list.
inline int firstOverlap(const PixelRect& r, const SolidIndex& solids) { return solids.firstHit(r); }

// The boxes of the list that overlap rect, in list order.
std::vector<PixelRect> hitTest(const PixelRect& rect, const SolidList& tilerectlist);

// Moves rect by dx, pushes it out sideways, then by dy (truncated toward zero), pushes it
// out vertically. The push direction comes from the sign of the requested move, not the
// distance moved, and every overlapping box of an axis pushes in turn, so the last one in
// list order decides. rect is moved in place. The same over the list and over its index.
Contacts collide(PixelRect& rect, int dx, double dy, const SolidList& tilerectlist);
Contacts collide(PixelRect& rect, int dx, double dy, const SolidIndex& solids);
