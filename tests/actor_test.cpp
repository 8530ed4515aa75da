#include <gtest/gtest.h>

#include "gfx/actor.h"
#include "tests/support/fixtures.h"

namespace {

struct Dot : Actor {
  uint32_t colour;
  std::vector<int>* log;
  int id;
  bool leaves;
  Dot(uint32_t c, int x, std::vector<int>* l, int i, bool leave)
      : Actor{{x, 0, 4, 4}}, colour(c), log(l), id(i), leaves(leave) {}
  void update(int) {
    log->push_back(id);
    if (leaves) {
      discard();
      discard();  // harmless the second time
    }
  }
};

}  // namespace

TEST(ActorGroup, DrawsInInsertionOrderLaterOnTop) {
  std::vector<int> log;
  ActorGroup<Dot> g;
  g.add(Dot(0xffff0000, 0, &log, 1, false));
  g.add(Dot(0xff0000ff, 2, &log, 2, false));
  Image canvas = Image::opaque(8, 4);
  const Image red = solidPicture(4, 4, 0xffff0000), blue = solidPicture(4, 4, 0xff0000ff);
  g.drawAll(canvas, [&](const Dot& d) -> const Image& { return d.colour == 0xffff0000 ? red : blue; });
  EXPECT_EQ(canvas.pixel(1, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(canvas.pixel(2, 0), (Rgb{0, 0, 255}));  // the second covers the overlap
}

TEST(ActorGroup, MemberDiscardedDuringUpdateIsGoneAndThePassGoesOn) {
  std::vector<int> log;
  ActorGroup<Dot> g;
  g.add(Dot(0xffff0000, 0, &log, 1, false));
  g.add(Dot(0xff00ff00, 0, &log, 2, true));
  g.add(Dot(0xff0000ff, 0, &log, 3, false));
  g.updateAll(0);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].id, 1);
  EXPECT_EQ(g[1].id, 3);
  g.clear();
  EXPECT_TRUE(g.empty());
}

TEST(ActorGroup, ACopySharesNothing) {
  std::vector<int> log;
  ActorGroup<Dot> g;
  g.add(Dot(0xffff0000, 0, &log, 1, true));
  ActorGroup<Dot> copy = g;
  copy[0].rect.x = 9;
  copy.updateAll(0);
  EXPECT_TRUE(copy.empty());
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].rect.x, 0);
  EXPECT_FALSE(g[0].discarded);
}
