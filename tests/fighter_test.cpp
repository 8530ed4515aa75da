#include <gtest/gtest.h>

#include "screens/game.h"
#include "tests/support/fixtures.h"

namespace {

// Holds jump from creation and records the box's y after every update, 1-based, and the
// updates in which the fighter took off (landing with jump held sets the jump momentum).
struct JumpTrace {
  std::vector<int> y{0};
  std::vector<int> takeoffs;
};

JumpTrace holdJump(Sim& sim, int updates) {
  JumpTrace t;
  for (int u = 1; u <= updates; ++u) {
    sim.step({.jumping = true});
    t.y.push_back(sim.p1().rect.y);
    if (sim.p1().momentumY == jumpMomentum) t.takeoffs.push_back(u);
  }
  return t;
}

}  // namespace

TEST(Fighter, StartsAsCreated) {
  Sim sim(floorAt(15), {448, 224}, farAway);
  const Fighter& p = sim.p1();
  EXPECT_EQ(p.rect, (PixelRect{448, 224, 16, 16}));
  EXPECT_TRUE(p.facingRight);
  EXPECT_EQ(p.health, 16);
  EXPECT_EQ(p.momentumY, 0);
  EXPECT_EQ(p.pistolPeriod, 10);
  EXPECT_EQ(p.bombPeriod, 100);
  EXPECT_EQ(p.speed, 2);
  EXPECT_EQ(p.bombType, BombType::Small);
}

TEST(Fighter, JumpFiguresAtBothGravities) {
  struct Case {
    double gravity;
    int standY;
    int firstContact, rise, apexFirst, apexLast, nextTakeoff;  // updates counted from the take-off
  };
  const Case cases[] = {
      {normalGravity, 224, 8, 52, 23, 30, 53},
      {normalGravity, 64, 8, 52, 23, 30, 53},
      {lowGravity, 224, 15, 103, 46, 59, 105},
      {lowGravity, 112, 15, 103, 46, 59, 105},
      // From y = 48 the box reaches the canvas top and waits there: nothing clamps it, a
      // momentum under 1 pixel just moves nothing at y = 0.
      {normalGravity, 48, 8, 48, 18, 30, 53},
  };
  for (const Case& c : cases) {
    Sim sim(floorAt(c.standY / 16 + 1), {100, c.standY}, farAway, c.gravity);
    const JumpTrace t = holdJump(sim, 250);
    ASSERT_GE(t.takeoffs.size(), 2u);
    const int t0 = t.takeoffs[0];
    EXPECT_EQ(t0, c.firstContact) << c.standY;
    int top = c.standY, first = -1, last = -1;
    for (int k = 0; k + t0 < t.takeoffs[1]; ++k) top = std::min(top, t.y[t0 + k]);
    for (int k = 0; t0 + k <= t.takeoffs[1]; ++k)
      if (t.y[t0 + k] == top) {
        if (first < 0) first = k;
        last = k;
      }
    EXPECT_EQ(c.standY - top, c.rise) << c.standY << " at " << c.gravity;
    EXPECT_EQ(first, c.apexFirst) << c.standY << " at " << c.gravity;
    EXPECT_EQ(last, c.apexLast) << c.standY << " at " << c.gravity;
    EXPECT_EQ(t.takeoffs[1] - t0, c.nextTakeoff) << c.standY << " at " << c.gravity;
    EXPECT_EQ(t.y[t.takeoffs[1]], c.standY);
  }
}

TEST(Fighter, HeadBumpHangsUnderTheCeiling) {
  struct Case {
    double gravity;
    int heldUpdates;
  };
  for (Case c : {Case{normalGravity, 4}, Case{lowGravity, 7}}) {
    SolidList tiles = floorAt(15);
    tiles.push_back({96, 176, 16, 16});  // ceiling with its bottom 32 pixels above the standing top
    Sim sim(tiles, {100, 224}, farAway, c.gravity);
    int bumpY = 0, u = 0;
    for (; u < 200; ++u) {
      sim.step({.jumping = true});
      if (sim.p1().momentumY == bumpMomentum) break;
    }
    bumpY = sim.p1().rect.y;
    ASSERT_EQ(bumpY, 192);
    for (int k = 1; k <= c.heldUpdates; ++k) {
      sim.step();
      EXPECT_EQ(sim.p1().rect.y, bumpY) << k;
    }
    sim.step();
    EXPECT_EQ(sim.p1().rect.y, bumpY + 1);
  }
}

TEST(Fighter, OceanSpawnsLandInTheSeventiethUpdate) {
  const MapEntry& ocean = catalogue()[3];
  Sim sim(boxesOf(*ocean.grid), ocean.player1Spawn, ocean.player2Spawn, lowGravity);
  int landed1 = 0, landed2 = 0;
  for (int u = 1; u <= 100 && !(landed1 && landed2); ++u) {
    sim.step({.jumping = true}, {.jumping = true});
    if (!landed1 && sim.p1().momentumY == jumpMomentum) landed1 = u;
    if (!landed2 && sim.p2().momentumY == jumpMomentum) landed2 = u;
    if (u == 69) {
      EXPECT_LT(sim.p1().rect.y, 224);
    }
  }
  EXPECT_EQ(landed1, 70);
  EXPECT_EQ(landed2, 70);
}

TEST(Fighter, SidewaysMovesAndClamps) {
  struct Case {
    const char* what;
    int x;
    InputFlags in;
    int endX;
    bool facingRight;
  };
  const Case cases[] = {
      {"right", 100, {.right = true}, 102, true},
      {"left", 100, {.left = true}, 98, false},
      {"both held stands still facing left", 100, {.right = true, .left = true}, 100, false},
      {"stops at the right edge", 463, {.right = true}, 464, true},
      {"put back at the left edge", 0, {.left = true}, 0, false},
      {"x = -1 is clamped as well", 1, {.left = true}, 0, false},
  };
  for (const Case& c : cases) {
    Sim sim(floorAt(15), {c.x, 224}, farAway);
    sim.step(c.in);
    EXPECT_EQ(sim.p1().rect.x, c.endX) << c.what;
    EXPECT_EQ(sim.p1().facingRight, c.facingRight) << c.what;
  }
}

TEST(Fighter, FallingOutIsStrictlyBelowTheCanvas) {
  for (auto [startY, dead] : {std::pair{253, true}, std::pair{252, false}}) {
    Sim sim({}, {100, startY}, farAway);
    sim.p1().momentumY = 4;
    sim.step();
    EXPECT_EQ(sim.p1().rect.y, startY + 4);
    EXPECT_EQ(sim.p1().health == 0, dead) << startY;
  }
}

TEST(Fighter, DrawsMirroredFacingRightAndBothBars) {
  Sim sim(floorAt(15), {100, 100}, {300, 50});
  Image skin = Image::transparent(16, 16);
  skin.setArgb(0, 0, 0xff00ff00);  // a marker on the left edge of the stored picture
  sim.match.stage = makeStage(sim.solids(), normalGravity, {skin, sim.assets.characters[1]}, matchPictures(sim.assets));
  sim.p2().health = 5;
  Image canvas = Image::opaque(480, 256);
  drawMatch(sim.match, canvas);
  EXPECT_EQ(canvas.pixel(115, 100), (Rgb{0, 255, 0}));  // facing right: the marker is on the right
  // Fighter 1's full bar and fighter 2's 5-point bar.
  EXPECT_EQ(canvas.pixel(100, 97), (Rgb{15, 240, 0}));
  EXPECT_EQ(canvas.pixel(115, 98), (Rgb{15, 240, 0}));
  EXPECT_EQ(canvas.pixel(304, 47), (Rgb{180, 75, 0}));
  EXPECT_EQ(canvas.pixel(305, 47), (Rgb{0, 0, 0}));
  EXPECT_EQ(healthBarRect(sim.p2()), (PixelRect{300, 47, 5, 2}));
  EXPECT_EQ(healthBarColour(1), (Rgb{240, 15, 0}));

  sim.p1().facingRight = false;
  Image again = Image::opaque(480, 256);
  drawMatch(sim.match, again);
  EXPECT_EQ(again.pixel(100, 100), (Rgb{0, 255, 0}));
}
