#include "match/weapons.h"

#include <algorithm>

#include "match/match.h"

namespace {

PixelRect placed(const Image& picture, int x, int y) {
  PixelRect r = boxOf(picture);
  r.x = x;
  r.y = y;
  return r;
}

}  // namespace

void hurt(Fighter& f, int damage) { f.health = std::max(0, f.health - damage); }

Bullet::Bullet(const Image& picture, const Fighter& shooter)
    : Actor{placed(picture, shooter.facingRight ? shooter.rect.x + 14 : shooter.rect.x - 2, shooter.rect.y + 8)},
      facingRight(shooter.facingRight) {}

void Bullet::update(const SolidIndex& solids, Match& match) {
  rect.x += facingRight ? speed : -speed;
  // Every test runs even after an earlier one discarded the bullet: one that reaches a
  // wall and a fighter in the same frame still hurts, and one inside both hurts both.
  if (rect.x < 0 || rect.x > canvasW) discard();
  if (firstOverlap(rect, solids) >= 0) discard();
  for (Fighter* f : {&match.player1, &match.player2}) {
    if (overlaps(rect, f->rect)) {
      hurt(*f, bulletDamage);
      match.events.add(EventKind::Hit, f->rect.centreX());
      discard();
    }
  }
}

Bomb::Bomb(const Image& picture, const Fighter& thrower)
    : Actor{placed(picture, thrower.facingRight ? thrower.rect.x + 16 : thrower.rect.x - 7, thrower.rect.y)},
      runSpeed(thrower.speed),
      facingRight(thrower.facingRight),
      gravity(thrower.gravity),
      type(thrower.bombType) {}

void Bomb::update(const SolidIndex& solids, Match& match) {
  const int dx = facingRight ? runSpeed : -runSpeed;
  const double dy = momentumY;
  momentumY = std::min(momentumY + gravity, bombTerminalSpeed);
  rect.x += dx;
  rect.y = addTruncated(rect.y, dy);
  // Bombs do not bounce or slide: touching anything is the burst.
  if (rect.x < 0 || rect.x > bombRightBound || firstOverlap(rect, solids) >= 0 ||
      overlaps(rect, match.player1.rect) || overlaps(rect, match.player2.rect)) {
    const Explosion burst(rect.x, rect.y, type);
    match.events.add(type == BombType::Big ? EventKind::BurstBig : EventKind::BurstSmall, burst.rect.centreX());
    match.explosionGroup.add(burst);
    discard();
  }
}

Explosion::Explosion(int bombX, int bombY, BombType kind)
    : Actor{kind == BombType::Big ? PixelRect{bombX - 28, bombY - 27, 64, 64} : PixelRect{bombX - 13, bombY - 11, 32, 32}},
      size(kind) {}

void Explosion::update(Match& match) {
  // Damage lands once, in the frame of the burst, on whoever is inside at that moment.
  if (!doneDamage) {
    for (Fighter* f : {&match.player1, &match.player2})
      if (overlaps(rect, f->rect)) {
        hurt(*f, explosionDamage);
        match.events.add(EventKind::Hurt, f->rect.centreX());
      }
    doneDamage = true;
  }
  if (--timer == 0) discard();
}

void fireWeapons(Fighter& f, const InputFlags& in, Match& match) {
  const MatchPictures& pictures = match.stage->pictures;
  const int owner = &f == &match.player2 ? 1 : 0;
  if (in.shooting && f.pistolCooldown == 0) {
    Bullet shot(pictures.bullet, f);
    shot.owner = owner;
    match.events.add(EventKind::Shot, shot.rect.centreX());  // where it leaves the muzzle
    match.bulletGroup.add(shot);
    f.pistolCooldown = f.pistolPeriod;
  } else if (in.throwing && f.bombCooldown == 0) {
    Bomb thrown(pictures.bomb, f);
    thrown.owner = owner;
    match.events.add(f.bombType == BombType::Big ? EventKind::ThrowBig : EventKind::ThrowSmall, thrown.rect.centreX());
    match.bombGroup.add(thrown);
    f.bombCooldown = f.bombPeriod;
  }
  // A cooldown just set is already counted down once in the frame it was set.
  if (f.pistolCooldown != 0) --f.pistolCooldown;
  if (f.bombCooldown != 0) --f.bombCooldown;
}
