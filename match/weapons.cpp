#include "match/weapons.h"

#include <algorithm>

#include "match/world.h"

namespace {

PixelRect placed(const Image& img, int x, int y) {
  PixelRect r = boxOf(img);
  r.x = x;
  r.y = y;
  return r;
}

}  // namespace

void hurt(Player& p, int damage) { p.health = std::max(0, p.health - damage); }

Bullet::Bullet(const Image& img, const Player& shooter)
    : Actor(img, placed(img, shooter.flip ? shooter.rect.x + 14 : shooter.rect.x - 2, shooter.rect.y + 8)),
      flip(shooter.flip) {}

void Bullet::update(const SolidList& solids, Match& match) {
  rect.x += flip ? speed : -speed;
  // Every test runs even after an earlier one discarded the bullet: one that reaches a
  // wall and a fighter in the same frame still hurts, and one inside both hurts both.
  if (rect.x < 0 || rect.x > canvasW) discard();
  if (firstOverlap(rect, solids) >= 0) discard();
  for (Player* f : {&*match.player1, &*match.player2}) {
    if (overlaps(rect, f->rect)) {
      hurt(*f, bulletDamage);
      discard();
    }
  }
}

Bomb::Bomb(const Image& img, const Player& thrower)
    : Actor(img, placed(img, thrower.flip ? thrower.rect.x + 16 : thrower.rect.x - 7, thrower.rect.y)),
      speed(thrower.speed),
      flip(thrower.flip),
      gravity(thrower.gravity),
      type(thrower.bombType) {}

void Bomb::update(const SolidList& solids, Match& match) {
  const int dx = flip ? speed : -speed;
  const double dy = momentumY;
  momentumY = std::min(momentumY + gravity, bombTerminalSpeed);
  rect.x += dx;
  rect.y = addTruncated(rect.y, dy);
  // Bombs do not bounce or slide: touching anything is the burst.
  if (rect.x < 0 || rect.x > bombRightBound || firstOverlap(rect, solids) >= 0 ||
      overlaps(rect, match.player1->rect) || overlaps(rect, match.player2->rect)) {
    const Assets& a = *match.assets;
    match.explosionGroup.add(std::make_shared<Explosion>(type == BombType::Big ? a.explosionBigImg : a.explosionImg,
                                                         rect.x, rect.y, type));
    discard();
  }
}

Explosion::Explosion(const Image& img, int bombX, int bombY, BombType kind)
    : Actor(img, kind == BombType::Big ? PixelRect{bombX - 28, bombY - 27, 64, 64} : PixelRect{bombX - 13, bombY - 11, 32, 32}),
      size(kind) {}

void Explosion::update(Match& match) {
  // Damage lands once, in the frame of the burst, on whoever is inside at that moment.
  if (!doneDamage) {
    for (Player* f : {&*match.player1, &*match.player2})
      if (overlaps(rect, f->rect)) hurt(*f, explosionDamage);
    doneDamage = true;
  }
  if (--timer == 0) discard();
}

void fireWeapons(Player& p, const InputFlags& in, Match& match) {
  if (in.shooting && p.pistolCooldown == 0) {
    match.bulletGroup.add(std::make_shared<Bullet>(match.assets->bulletImg, p));
    p.pistolCooldown = p.pistolSpeed;
  } else if (in.throwing && p.bombCooldown == 0) {
    match.bombGroup.add(std::make_shared<Bomb>(match.assets->bombImg, p));
    p.bombCooldown = p.bombSpeed;
  }
  // A cooldown just set is already counted down once in the frame it was set.
  if (p.pistolCooldown != 0) --p.pistolCooldown;
  if (p.bombCooldown != 0) --p.bombCooldown;
}
