#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace {

// A ledge at y = 216 across the arena: a fighter standing on it at y = 200 stays put
// for its first updates, so shots start where the test put it.
SolidList ledge() {
  SolidList s;
  for (int c = 0; c < 30; ++c) s.push_back({c * 16, 216, 16, 16});
  return s;
}

std::vector<int> framesWith(Sim& sim, const InputFlags& in, int frames, bool bombs) {
  std::vector<int> out;
  for (int f = 1; f <= frames; ++f) {
    const size_t before = bombs ? sim.match.bombGroup.size() + sim.match.explosionGroup.size() : sim.match.bulletGroup.size();
    sim.step(in);
    const size_t after = bombs ? sim.match.bombGroup.size() + sim.match.explosionGroup.size() : sim.match.bulletGroup.size();
    if (after > before) out.push_back(f);
    sim.match.bulletGroup.clear();  // keep only the new ones countable
    sim.match.explosionGroup.clear();
    sim.match.bombGroup.clear();
  }
  return out;
}

}  // namespace

TEST(Bullet, PlacementAndFirstMove) {
  for (auto [right, start, afterMove] : {std::tuple{true, 114, 120}, std::tuple{false, 98, 92}}) {
    Sim sim(ledge(), {100, 200}, farAway);
    sim.p1().facingRight = right;
    EXPECT_EQ(Bullet(sim.assets.bulletImg, sim.p1()).rect, (PixelRect{start, 208, 2, 2}));
    sim.step({.shooting = true});  // no arrow held: the fighter keeps its facing and its place
    ASSERT_EQ(sim.match.bulletGroup.size(), 1u);
    EXPECT_EQ(sim.match.bulletGroup[0].rect, (PixelRect{afterMove, 208, 2, 2}));
  }
}

TEST(Bullet, RightBoundIsInclusive) {
  for (auto [x, alive] : {std::pair{474, true}, std::pair{475, false}, std::pair{6, true}, std::pair{5, false}}) {
    Sim sim({}, farAway, {0, -3000});
    sim.p1().rect.x = x > 100 ? x - 14 : x + 2;
    sim.p1().facingRight = x > 100;
    sim.match.bulletGroup.add(Bullet(sim.assets.bulletImg, sim.p1()));
    sim.match.bulletGroup.updateAll(sim.solidIndex(), sim.match);
    EXPECT_EQ(sim.match.bulletGroup.size(), alive ? 1u : 0u) << x;
  }
}

TEST(Bullet, HurtsEveryFighterItTouchesEvenAtAWall) {
  // Both fighters and a wall where the bullet lands after its move.
  Sim sim({{120, 200, 16, 16}}, {118, 200}, {119, 200});
  sim.p1().facingRight = true;
  Fighter shooter = sim.p1();
  shooter.rect.x = 100;
  sim.match.bulletGroup.add(Bullet(sim.assets.bulletImg, shooter));
  sim.match.bulletGroup.updateAll(sim.solidIndex(), sim.match);
  EXPECT_TRUE(sim.match.bulletGroup.empty());
  EXPECT_EQ(sim.p1().health, 15);
  EXPECT_EQ(sim.p2().health, 15);
}

TEST(Bomb, PlacementAndFirstUpdate) {
  Sim sim(ledge(), {100, 200}, farAway);
  sim.p1().facingRight = false;
  EXPECT_EQ(Bomb(sim.assets.bombImg, sim.p1()).rect, (PixelRect{93, 200, 7, 10}));
  sim.p1().facingRight = true;
  EXPECT_EQ(Bomb(sim.assets.bombImg, sim.p1()).rect, (PixelRect{116, 200, 7, 10}));
  sim.p1().facingRight = false;
  sim.step({.throwing = true});
  ASSERT_EQ(sim.match.bombGroup.size(), 1u);
  const Bomb& b = sim.match.bombGroup[0];
  EXPECT_EQ(b.rect, (PixelRect{91, 197, 7, 10}));
  EXPECT_DOUBLE_EQ(b.momentumY, -3 + 0.15);
}

TEST(Bomb, BurstsPastTheRightBound) {
  for (auto [x, bursts] : {std::pair{471, false}, std::pair{472, true}}) {
    Sim sim({}, farAway, {0, -3000});
    sim.p1().rect = {x - 16, 100, 16, 16};
    sim.p1().facingRight = true;
    sim.match.bombGroup.add(Bomb(sim.assets.bombImg, sim.p1()));
    sim.p1().rect = {farAway.x, farAway.y, 16, 16};
    sim.match.bombGroup.updateAll(sim.solidIndex(), sim.match);
    EXPECT_EQ(sim.match.explosionGroup.size(), bursts ? 1u : 0u) << x;
  }
}

TEST(Bomb, ThrowsAtTheEdgesHurtTheThrower) {
  struct Case {
    int x;
    bool facingRight;
    int burstX;
  };
  for (Case c : {Case{3, false, -6}, Case{8, false, -1}, Case{464, true, 482}, Case{456, true, 474}}) {
    Sim sim(floorAt(15), {c.x, 224}, farAway);
    sim.p1().facingRight = c.facingRight;
    sim.step({.throwing = true});
    ASSERT_EQ(sim.match.explosionGroup.size(), 1u) << c.x;
    EXPECT_TRUE(sim.match.bombGroup.empty());
    EXPECT_EQ(sim.match.explosionGroup[0].rect.x, c.burstX - 13) << c.x;
    EXPECT_EQ(sim.p1().health, 12) << c.x;
  }
  Sim safe(floorAt(15), {9, 224}, farAway);
  safe.p1().facingRight = false;
  safe.step({.throwing = true});
  EXPECT_TRUE(safe.match.explosionGroup.empty());
}

TEST(Explosion, BoxesOfBothKinds) {
  const Assets a = syntheticAssets();
  EXPECT_EQ(Explosion(200, 150, BombType::Small).rect, (PixelRect{187, 139, 32, 32}));
  EXPECT_EQ(Explosion(200, 150, BombType::Big).rect, (PixelRect{172, 123, 64, 64}));
}

TEST(Explosion, HurtsOnceAndLivesTwentyUpdates) {
  Sim sim({}, {190, 140}, farAway);
  sim.match.explosionGroup.add(Explosion(200, 150, BombType::Small));
  int updates = 0;
  while (!sim.match.explosionGroup.empty() && updates < 50) {
    if (updates == 1) sim.p2().rect = {195, 145, 16, 16};  // walks in a frame late
    sim.match.explosionGroup.updateAll(sim.match);
    ++updates;
  }
  EXPECT_EQ(updates, 20);
  EXPECT_EQ(sim.p1().health, 12);
  EXPECT_EQ(sim.p2().health, 16);
  sim.p1().health = 2;
  sim.match.explosionGroup.add(Explosion(200, 150, BombType::Small));
  sim.match.explosionGroup.updateAll(sim.match);
  EXPECT_EQ(sim.p1().health, 0);  // never below zero
}

TEST(Firing, CadenceWithAndWithoutBoosts) {
  struct Case {
    const char* what;
    int pistolPeriod, bombPeriod;
    bool bombs;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {"pistol", 10, 100, false, {1, 11, 21}},
      {"pistol boosted", 5, 100, false, {1, 6, 11, 16, 21}},
      {"bombs", 10, 100, true, {1, 101, 201}},
      {"bombs boosted", 10, 50, true, {1, 51, 101, 151, 201}},
  };
  for (const Case& c : cases) {
    Sim sim(ledge(), {200, 200}, farAway);
    sim.p1().pistolPeriod = c.pistolPeriod;
    sim.p1().bombPeriod = c.bombPeriod;
    const InputFlags in = c.bombs ? InputFlags{.throwing = true} : InputFlags{.shooting = true};
    EXPECT_EQ(framesWith(sim, in, c.bombs ? 210 : 25, c.bombs), c.frames) << c.what;
  }
}

TEST(Firing, BothHeldShootsFirstThenThrows) {
  Sim sim(ledge(), {200, 200}, farAway);
  sim.step({.shooting = true, .throwing = true});
  EXPECT_EQ(sim.match.bulletGroup.size(), 1u);
  EXPECT_EQ(sim.match.bombGroup.size() + sim.match.explosionGroup.size(), 0u);
  EXPECT_EQ(sim.p1().pistolCooldown, 9);
  sim.step({.shooting = true, .throwing = true});
  EXPECT_EQ(sim.match.bombGroup.size() + sim.match.explosionGroup.size(), 1u);
  EXPECT_EQ(sim.p1().bombCooldown, 99);
  EXPECT_EQ(sim.p1().pistolCooldown, 8);
}
