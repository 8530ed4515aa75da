#include "match/powerup.h"

#include "app/assets.h"
#include "match/world.h"

const Image& powerupPicture(const Assets& a, PowerupKind kind) {
  switch (kind) {
    case PowerupKind::Pistol: return a.powerupPistol;
    case PowerupKind::Bomb: return a.powerupBomb;
    case PowerupKind::Speed: return a.powerupSpeed;
    case PowerupKind::Health: return a.powerupHealth;
  }
  return a.powerupPistol;
}

PowerupKind powerupKindOf(const Powerup& p, const Assets& a) {
  for (PowerupKind k : {PowerupKind::Pistol, PowerupKind::Bomb, PowerupKind::Speed, PowerupKind::Health})
    if (p.type == powerupPicture(a, k)) return k;
  return PowerupKind::Pistol;
}

void createPowerup(Match& match, RandomSource& random) {
  const PowerupKind kind = static_cast<PowerupKind>(random.uniform(0, 3));
  match.powerup.emplace(powerupPicture(*match.assets, kind));
  for (Player* f : {&*match.player1, &*match.player2}) {
    // Health, cooldowns, position and facing are left alone: only boosts end here.
    f->pistolSpeed = basePistolSpeed;
    f->bombSpeed = baseBombSpeed;
    f->speed = baseSpeed;
    f->bombType = BombType::Small;
  }
}

void powerupTimerStep(int& powerupCooldown, Match& match, RandomSource& random) {
  if (powerupCooldown == powerupPeriod) {
    createPowerup(match, random);
    powerupCooldown = 0;
  }
  ++powerupCooldown;
}

void pickUpPowerup(Player& p, Match& match) {
  Powerup& pu = *match.powerup;
  if (!overlaps(p.rect, pu.rect)) return;
  switch (powerupKindOf(pu, *match.assets)) {
    case PowerupKind::Pistol: p.pistolSpeed = boostedPistolSpeed; break;
    case PowerupKind::Bomb:
      p.bombSpeed = boostedBombSpeed;
      p.bombType = BombType::Big;
      break;
    case PowerupKind::Speed: p.speed = boostedSpeed; break;
    case PowerupKind::Health: p.health = maxHealth; break;
  }
  pu.rect.x = powerupTakenX;
}
