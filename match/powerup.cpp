#include "match/powerup.h"

#include "match/match.h"

void createPowerup(Match& match, RandomSource& random) {
  match.powerup = {powerupBox, static_cast<PowerupKind>(random.uniform(0, powerupKindCount - 1))};
  for (Fighter* f : {&match.player1, &match.player2}) {
    // Health, cooldowns, position and facing are left alone: only boosts end here.
    f->pistolPeriod = basePistolPeriod;
    f->bombPeriod = baseBombPeriod;
    f->speed = baseSpeed;
    f->bombType = BombType::Small;
  }
}

void powerupTimerStep(Match& match, RandomSource& random) {
  if (match.powerupTimer == powerupPeriod) {
    createPowerup(match, random);
    // Here and not in createPowerup: the one a new match starts with is not news.
    match.events.add(EventKind::Powerup, match.powerup.rect.centreX());
    match.powerupTimer = 0;
  }
  ++match.powerupTimer;
}

void pickUpPowerup(Fighter& f, Match& match) {
  Powerup& pu = match.powerup;
  if (!overlaps(f.rect, pu.rect)) return;
  constexpr EventKind pickups[] = {EventKind::PickupPistol, EventKind::PickupBomb, EventKind::PickupSpeed,
                                   EventKind::PickupHealth};  // in PowerupKind order
  match.events.add(pickups[static_cast<int>(pu.kind)], pu.rect.centreX());
  switch (pu.kind) {
    case PowerupKind::Pistol: f.pistolPeriod = boostedPistolPeriod; break;
    case PowerupKind::Bomb:
      f.bombPeriod = boostedBombPeriod;
      f.bombType = BombType::Big;
      break;
    case PowerupKind::Speed: f.speed = boostedSpeed; break;
    case PowerupKind::Health: f.health = maxHealth; break;
  }
  pu.rect.x = powerupTakenX;
}
