// The fighter: a 16 x 16 box that runs, falls, jumps, fires, throws and picks up power-ups.
// A match holds two and updates them once per frame; drawMatch draws them.
#pragma once

#include "gfx/image.h"
#include "gfx/rect.h"
#include "arena/catalogue.h"
#include "match/collision.h"
#include "match/input.h"

struct Match;

enum class BombType { Small, Big };

inline constexpr int fighterSize = 16;
inline constexpr int maxHealth = 16;
inline constexpr double jumpMomentum = -3.4;  // the upward momentum a jump starts with
inline constexpr double terminalSpeed = 4;
inline constexpr double groundMomentum = 1;  // reset every frame on ground: 1 px into it
inline constexpr double bumpMomentum = 0.5;
// Frames from one shot (or bomb) to the next while the button is held.
inline constexpr int basePistolPeriod = 10;
inline constexpr int baseBombPeriod = 100;
inline constexpr int baseSpeed = 2;  // pixels a frame
// What the pistol, bomb and speed power-ups make of them, until the next power-up.
inline constexpr int boostedPistolPeriod = 5;
inline constexpr int boostedBombPeriod = 50;
inline constexpr int boostedSpeed = 3;
inline constexpr int pistolOffset = 15;  // the pistol is drawn this far beside the box

struct Fighter {
  PixelRect rect;
  double momentumY = 0;
  int pistolCooldown = 0;
  int pistolPeriod = basePistolPeriod;
  int bombCooldown = 0;
  int bombPeriod = baseBombPeriod;
  bool facingRight = true;
  int health = maxHealth;
  double gravity = normalGravity;
  int speed = baseSpeed;
  BombType bombType = BombType::Small;
  // How its last update went, for those who watch from outside (the replay tool's state
  // line): nothing in the match reads them. momentumX is the move along x the keys asked
  // for, its speed to the right and minus it to the left, 0 for neither or both, before
  // walls and the canvas's edges had their say; standing is whether the move ended pushed
  // back out of a solid below.
  int momentumX = 0;
  bool standing = false;

  Fighter() = default;
  Fighter(SpawnPoint spawn, double mapGravity) : rect{spawn.x, spawn.y, fighterSize, fighterSize}, gravity(mapGravity) {}

  // One frame: movement, clamps, falling out, then firing and pickup through the match.
  void update(const InputFlags& in, Match& match);
};

// The movement of a fighter's update: run, fall, jump or bump, then the side clamps. The CPU
// player's look-ahead moves its stand-ins through the same rule, so the two cannot drift.
Contacts moveBox(PixelRect& rect, double& momentumY, bool& facingRight, int speed, double gravity,
                 const InputFlags& in, const SolidIndex& solids);

// The bar above a fighter: width = health, colour from red (low) to green (full).
PixelRect healthBarRect(const Fighter& f);
Rgb healthBarColour(int health);
