// Bullets, bombs and explosions, and the firing step of a fighter's update.
// A weapon remembers who fired it, for those who watch, but whatever it touches is hurt,
// the one who fired it included.
#pragma once

#include "gfx/actor.h"
#include "arena/arena.h"
#include "match/collision.h"
#include "match/fighter.h"
#include "match/input.h"

struct Match;

inline constexpr int bulletSpeed = 6;
inline constexpr int bulletDamage = 1;
inline constexpr int explosionDamage = 4;
inline constexpr int explosionLife = 20;  // frames, including the one it was made in
inline constexpr double bombThrowMomentum = -3;
inline constexpr double bombTerminalSpeed = 8;
inline constexpr int bombRightBound = 473;  // 480 minus the bomb's 7-pixel width

// The boxes take the sizes of the pictures they are drawn with.
struct Bullet : Actor {
  int speed = bulletSpeed;
  bool facingRight = true;
  int owner = 0;  // the fighter (0 or 1) who fired it; nothing in the match reads it

  Bullet(const Image& picture, const Fighter& shooter);
  void update(const SolidIndex& solids, Match& match);
};

struct Bomb : Actor {
  double momentumY = bombThrowMomentum;
  int runSpeed;  // the thrower's, when it threw: a bomb flies as fast as its thrower ran
  bool facingRight;
  double gravity;
  BombType type;
  int owner = 0;  // the fighter (0 or 1) who threw it; nothing in the match reads it

  Bomb(const Image& picture, const Fighter& thrower);
  void update(const SolidIndex& solids, Match& match);
};

struct Explosion : Actor {
  BombType size;
  int timer = explosionLife;
  bool doneDamage = false;

  Explosion(int bombX, int bombY, BombType kind);
  void update(Match& match);
};

// Takes health away, never below 0.
void hurt(Fighter& f, int damage);

// At most one projectile a frame, the pistol first; both cooldowns then run down by one.
void fireWeapons(Fighter& f, const InputFlags& in, Match& match);
