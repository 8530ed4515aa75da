#include <gtest/gtest.h>

#include "arena/catalogue.h"
#include "gfx/platform.h"
#include "gfx/random.h"
#include "match/collision.h"
#include "match/match.h"
#include "tests/support/fixtures.h"

TEST(Collide, Cases) {
  struct Case {
    const char* what;
    PixelRect start;
    int dx;
    double dy;
    SolidList boxes;
    PixelRect end;
    Contacts contacts;
  };
  const PixelRect floor{0, 100, 16, 16};
  const PixelRect wall{50, 0, 16, 16};
  const Case cases[] = {
      {"resting on the floor, pushed back out", {0, 84, 16, 16}, 0, 1, {floor}, {0, 84, 16, 16}, {.bottom = true}},
      {"a truncated 0.6 still pushes out and lands", {0, 85, 16, 16}, 0, 0.6, {floor}, {0, 84, 16, 16}, {.bottom = true}},
      {"one pixel short of the wall", {33, 0, 16, 16}, 2, 0, {wall}, {34, 0, 16, 16}, {.right = true}},
      {"two pixels short ends touching", {32, 0, 16, 16}, 2, 0, {wall}, {34, 0, 16, 16}, {}},
      {"touching, pushed back", {34, 0, 16, 16}, 2, 0, {wall}, {34, 0, 16, 16}, {.right = true}},
      {"leftward into a wall", {67, 0, 16, 16}, -2, 0, {wall}, {66, 0, 16, 16}, {.left = true}},
      {"no move, no push even inside", {55, 5, 16, 16}, 0, 0, {wall}, {55, 5, 16, 16}, {}},
      {"ceiling stops a rise", {200, 100, 16, 16}, 0, -3.4, {{200, 82, 16, 16}}, {200, 98, 16, 16}, {.top = true}},
      {"slides along the floor it stands on", {0, 84, 16, 16}, 3, 1, {floor, {16, 100, 16, 16}}, {3, 84, 16, 16}, {.bottom = true}},
  };
  for (const Case& c : cases) {
    PixelRect r = c.start;
    EXPECT_EQ(collide(r, c.dx, c.dy, c.boxes), c.contacts) << c.what;
    EXPECT_EQ(r, c.end) << c.what;
  }
}

TEST(Collide, LastOverlappingBoxDecides) {
  // Moving right into two boxes at once: each pushes in list order, the last one wins.
  PixelRect r{10, 0, 16, 16};
  const SolidList boxes{{20, 0, 16, 16}, {24, 0, 16, 16}};
  EXPECT_TRUE(collide(r, 3, 0, boxes).right);
  EXPECT_EQ(r.right(), 24);
  EXPECT_EQ(hitTest({5, 0, 16, 16}, boxes).size(), 1u);
  EXPECT_EQ(hitTest({13, 0, 16, 16}, boxes), boxes);
}

// ---- The solid index ----------------------------------------------------------------------

namespace {

std::vector<PixelRect> hitsOf(const SolidIndex& index, const PixelRect& r) {
  std::vector<PixelRect> hits;
  index.forEachHit(r, [&](const PixelRect& box) { hits.push_back(box); });
  return hits;
}

// Rectangles of every kind a test may ask about: on the canvas and off it on every side,
// touching its edges, of no size or negative size, and huge.
std::vector<PixelRect> queries(SeededRandom& random, int count) {
  std::vector<PixelRect> q{defeatedBox,
                           {0, 0, canvasW, canvasH},
                           {-1000000, -1000000, 2000000, 2000000},
                           {-16, -16, 16, 16},
                           {canvasW, 0, 16, canvasH},
                           {0, canvasH, canvasW, 40},
                           {200, -40, 16, 16},
                           {-3, 100, 16, 16},
                           {canvasW - 13, 100, 16, 16},
                           {100, 100, 0, 0},
                           {100, 100, -30, 20}};
  for (int i = 0; i < count; ++i) {
    const int big = random.uniform(0, 9);
    const int w = big == 0 ? random.uniform(100, 900) : big == 1 ? random.uniform(-20, 0) : random.uniform(1, 40);
    const int h = big == 2 ? random.uniform(100, 600) : big == 3 ? random.uniform(-20, 0) : random.uniform(1, 40);
    q.push_back({random.uniform(-200, canvasW + 200), random.uniform(-200, canvasH + 200), w, h});
  }
  return q;
}

// Each answer of the index against the scan of the whole list: every hit in order, the
// first hit, and collide, over the index, over the list and over the one-cell index.
void expectAnswersAsTheScan(const SolidList& solids, SeededRandom& random, int count) {
  const SolidIndex index(solids), scanning = SolidIndex::scanning(solids);
  for (const PixelRect& r : queries(random, count)) {
    const std::vector<PixelRect> scan = hitTest(r, solids);
    ASSERT_EQ(hitsOf(index, r), scan) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    ASSERT_EQ(hitsOf(scanning, r), scan);
    ASSERT_EQ(index.firstHit(r), firstOverlap(r, solids));
    const int dx = random.uniform(-3, 3);
    const double dy = random.uniform(-40, 40) / 10.0;
    PixelRect byList = r, byIndex = r, byScanning = r;
    const Contacts contacts = collide(byList, dx, dy, solids);
    ASSERT_EQ(collide(byIndex, dx, dy, index), contacts);
    ASSERT_EQ(collide(byScanning, dx, dy, scanning), contacts);
    ASSERT_EQ(byIndex, byList);
    ASSERT_EQ(byScanning, byList);
  }
}

}  // namespace

TEST(SolidIndex, AnswersAsTheScanOnEveryMap) {
  SeededRandom random(24);
  for (const MapEntry& m : catalogue()) {
    SCOPED_TRACE(m.name);
    expectAnswersAsTheScan(boxesOf(*m.grid), random, 3000);
  }
}

// Lists no map has: boxes off the canvas on every side and far away, of no size and
// negative size, huge, repeated and piled on each other, more than one word's 64 of them.
TEST(SolidIndex, AnswersAsTheScanForBoxesAnywhere) {
  SeededRandom random(7);
  SolidList solids{defeatedBox,      {-40, -40, 16, 16}, {500, 100, 16, 16},       {100, 300, 16, 16},
                   {-9000, 50, 8, 8}, {100, 100, 0, 16},  {140, 100, -12, 16},      {-500, -500, 2000, 1000},
                   {32, 32, 16, 16},  {32, 32, 16, 16},   {36, 40, 30, 30},         {0, -1000000, 1, 2000000}};
  for (int i = 0; i < 150; ++i) {
    const int w = random.uniform(0, 5) == 0 ? random.uniform(-10, 0) : random.uniform(1, 50);
    solids.push_back({random.uniform(-100, canvasW + 100), random.uniform(-100, canvasH + 100), w, random.uniform(1, 50)});
  }
  expectAnswersAsTheScan(solids, random, 5000);
  // Few boxes, and none: an index of nothing, or a default one, finds nothing.
  expectAnswersAsTheScan({{0, 0, 16, 16}}, random, 200);
  expectAnswersAsTheScan({}, random, 200);
  EXPECT_EQ(SolidIndex().firstHit({0, 0, canvasW, canvasH}), -1);
}
