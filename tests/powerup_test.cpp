#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

namespace {

const PixelRect onThePowerup{232, 64, 16, 16};

}  // namespace

TEST(Powerup, CreationPlacesItAndEndsEveryBoost) {
  Sim sim(floorAt(15), {100, 224}, {300, 224}, normalGravity, 2);
  EXPECT_EQ(sim.match.powerup.rect, onThePowerup);
  EXPECT_EQ(sim.match.powerup.kind, PowerupKind::Speed);
  Fighter& p = sim.p1();
  p.pistolPeriod = 5;
  p.bombPeriod = 50;
  p.bombType = BombType::Big;
  p.speed = 3;
  p.health = 3;
  p.pistolCooldown = 4;
  sim.random.draws = {1};
  createPowerup(sim.match, sim.random);
  EXPECT_EQ(sim.match.powerup.kind, PowerupKind::Bomb);
  EXPECT_EQ(p.pistolPeriod, 10);
  EXPECT_EQ(p.bombPeriod, 100);
  EXPECT_EQ(p.bombType, BombType::Small);
  EXPECT_EQ(p.speed, 2);
  EXPECT_EQ(p.health, 3);
  EXPECT_EQ(p.pistolCooldown, 4);
}

TEST(Powerup, PickupGivesTheBoostAndMovesItAway) {
  struct Case {
    int draw;
    int pistolPeriod, bombPeriod, speed, health;
    BombType bombType;
  };
  for (Case c : {Case{0, 5, 100, 2, 3, BombType::Small}, Case{1, 10, 50, 2, 3, BombType::Big},
                 Case{2, 10, 100, 3, 3, BombType::Small}, Case{3, 10, 100, 2, 16, BombType::Small}}) {
    Sim sim({}, {200, 64}, farAway, normalGravity, c.draw);
    sim.p1().health = 3;
    sim.step({.right = true});  // moves to x = 202... still short of the box's left edge 232
    EXPECT_EQ(sim.match.powerup.rect.x, 232);
    sim.p1().rect.x = 220;
    sim.step();
    EXPECT_EQ(sim.p1().pistolPeriod, c.pistolPeriod);
    EXPECT_EQ(sim.p1().bombPeriod, c.bombPeriod);
    EXPECT_EQ(sim.p1().speed, c.speed);
    EXPECT_EQ(sim.p1().health, c.health);
    EXPECT_EQ(sim.p1().bombType, c.bombType);
    EXPECT_EQ(sim.match.powerup.rect.x, -64);
  }
}

TEST(Powerup, FighterOneTakesItWhenBothReachIt) {
  Sim sim({}, {230, 60}, {234, 60}, normalGravity, 2);
  sim.step();
  EXPECT_EQ(sim.p1().speed, 3);
  EXPECT_EQ(sim.p2().speed, 2);
}

TEST(Powerup, TimerReplacesItEveryThousandFrames) {
  Sim sim({}, farAway, {0, -3000});  // set-up has made the first one
  std::vector<int> created;
  for (int frame = 1; frame <= 2001; ++frame) {
    const size_t draws = sim.random.next;
    powerupTimerStep(sim.match, sim.random);
    if (sim.random.next != draws) created.push_back(frame);
  }
  EXPECT_EQ(created, (std::vector<int>{1001, 2001}));
  EXPECT_EQ(sim.match.powerup.rect, onThePowerup);
}

TEST(Powerup, TakenInTheFrameItIsReplaced) {
  Sim sim({}, {232, 40}, farAway, normalGravity, 0);
  sim.random.draws = {1};
  sim.match.powerupTimer = 1000;
  powerupTimerStep(sim.match, sim.random);  // the frame's timer step comes first
  sim.p1().rect = {232, 60, 16, 16};
  sim.step();
  EXPECT_EQ(sim.p1().bombType, BombType::Big);
  EXPECT_EQ(sim.match.powerupTimer, 1);
}
