// The power-up at the top of the arena: one at a time, replaced every 1000 frames, and the
// boost it gives lasts until the next one is made.
#pragma once

#include "gfx/platform.h"
#include "gfx/rect.h"
#include "match/fighter.h"

struct Match;

inline constexpr PixelRect powerupBox{232, 64, 16, 16};
inline constexpr int powerupPeriod = 1000;  // frames
inline constexpr int powerupTakenX = -64;   // where a taken power-up waits, out of reach

enum class PowerupKind { Pistol, Bomb, Speed, Health };  // in the order of the random draw
inline constexpr int powerupKindCount = 4;

// Not kept in a group: the match holds the current one and draws it itself.
struct Powerup {
  PixelRect rect = powerupBox;
  PowerupKind kind = PowerupKind::Pistol;
};

// Draws a kind, places the new power-up and takes every boost back from both fighters.
void createPowerup(Match& match, RandomSource& random);

// The match frame's timer step, before anything is drawn.
void powerupTimerStep(Match& match, RandomSource& random);

// The last step of a fighter's update.
void pickUpPowerup(Fighter& f, Match& match);
