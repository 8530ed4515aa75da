// The power-up at the top of the arena: one at a time, replaced every 1000 frames, and the
// boost it gives lasts until the next one is made.
#pragma once

#include "gfx/actor.h"
#include "gfx/platform.h"
#include "match/fighter.h"

struct Match;

inline constexpr PixelRect powerupBox{232, 64, 16, 16};
inline constexpr int powerupPeriod = 1000;  // frames
inline constexpr int powerupTakenX = -64;   // where a taken power-up waits, out of reach

enum class PowerupKind { Pistol, Bomb, Speed, Health };  // in the order of the random draw

// Not kept in a group: the match holds the current one and draws it itself.
struct Powerup : Actor {
  Image type;  // the kind, held as the kind's picture (the same picture as image)

  Powerup(const Image& picture) : Actor(picture, powerupBox), type(picture) {}
  void draw(Image& canvas) const { blit(image, canvas, rect.x, rect.y); }
};

const Image& powerupPicture(const struct Assets& assets, PowerupKind kind);
PowerupKind powerupKindOf(const Powerup& p, const struct Assets& assets);

// Draws a kind, places the new power-up and takes every boost back from both fighters.
void createPowerup(Match& match, RandomSource& random);

// The match frame's timer step, before anything but the background is drawn.
void powerupTimerStep(int& powerupCooldown, Match& match, RandomSource& random);

// The last step of a fighter's update.
void pickUpPowerup(Player& p, Match& match);
