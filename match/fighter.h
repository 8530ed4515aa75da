// The fighter: a 16 x 16 box that runs, falls, jumps, fires, throws and picks up power-ups.
// The match creates two at set-up and updates and draws them once per frame.
#pragma once

#include "gfx/image.h"
#include "gfx/rect.h"
#include "arena/arena.h"
#include "arena/catalogue.h"
#include "match/input.h"

struct Match;

enum class BombType { Small, Big };

inline constexpr int fighterSize = 16;
inline constexpr int maxHealth = 16;
inline constexpr double jumpHeight = -3.4;  // the momentum a jump starts with
inline constexpr double terminalSpeed = 4;
inline constexpr double groundMomentum = 1;  // reset every frame on ground: 1 px into it
inline constexpr double bumpMomentum = 0.5;
inline constexpr int basePistolSpeed = 10;
inline constexpr int baseBombSpeed = 100;
inline constexpr int baseSpeed = 2;
// What the pistol, bomb and speed power-ups make of them, until the next power-up.
inline constexpr int boostedPistolSpeed = 5;
inline constexpr int boostedBombSpeed = 50;
inline constexpr int boostedSpeed = 3;
inline constexpr int pistolOffset = 15;  // the pistol is drawn this far beside the box

struct Player {
  PixelRect rect;
  Image image;
  Image pistol;
  double momentumY = 0;
  const SolidList* tilerectlist = nullptr;  // owned by the running match
  int pistolCooldown = 0;
  int pistolSpeed = basePistolSpeed;
  int bombCooldown = 0;
  int bombSpeed = baseBombSpeed;
  bool flip = true;  // true faces right
  int health = maxHealth;
  double gravity = normalGravity;
  int speed = baseSpeed;
  BombType bombType = BombType::Small;

  // Pictures are stored facing left; the right-facing copies are made once, here, not
  // on every draw.
  Image imageMirrored;
  Image pistolMirrored;

  Player(SpawnPoint spawn, Image skin, Image pistolImg, const SolidList& solids, double mapGravity);

  // One frame: movement, clamps, falling out, then firing and pickup through the match.
  void update(const InputFlags& in, Match& match);
  // The fighter and its pistol, then both fighters' health bars over them.
  void draw(Image& canvas, const Match& match) const;
};

// The bar above a fighter: width = health, colour from red (low) to green (full).
PixelRect healthBarRect(const Player& p);
Rgb healthBarColour(int health);
