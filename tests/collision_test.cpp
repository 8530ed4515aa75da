#include <gtest/gtest.h>

#include "match/collision.h"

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
