// The actors of a running match: the two fighters, the power-up and the weapon groups.
// The match sets it up; fighters, projectiles and the power-up reach each other through it.
#pragma once

#include <optional>

#include "app/assets.h"
#include "gfx/actor.h"
#include "match/fighter.h"
#include "match/powerup.h"
#include "match/weapons.h"

struct Match {
  const Assets* assets = nullptr;  // weapon and power-up pictures
  std::optional<Player> player1, player2;
  std::optional<Powerup> powerup;
  ActorGroup<Bullet> bulletGroup;
  ActorGroup<Bomb> bombGroup;
  ActorGroup<Explosion> explosionGroup;
};
