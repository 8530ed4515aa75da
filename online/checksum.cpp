#include "online/checksum.h"

#include <cstring>
#include <string_view>

namespace {

// Each word is mixed in whole before the next, so that fields that swap values, or a value
// that moves from one field to the next, change the sum.
struct Sum {
  uint64_t h = 0x6a09e667f3bcc908ull;
  void add(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h = (h ^ (h >> 31)) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 29;
  }
  void add(int v) { add(uint64_t(int64_t(v))); }
  void add(bool v) { add(uint64_t(v ? 1 : 0)); }
  // (memcpy, as emscripten's C++ library has no bit_cast)
  void add(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    add(bits);
  }
  void add(const PixelRect& r) {
    add(r.x);
    add(r.y);
    add(r.w);
    add(r.h);
  }
  void add(std::string_view s) {
    add(uint64_t(s.size()));
    for (char c : s) add(uint64_t(uint8_t(c)));
  }
};

void addFighter(Sum& s, const Fighter& f) {
  s.add(f.rect);
  s.add(f.momentumY);
  s.add(f.pistolCooldown);
  s.add(f.pistolPeriod);
  s.add(f.bombCooldown);
  s.add(f.bombPeriod);
  s.add(f.facingRight);
  s.add(f.health);
  s.add(f.gravity);
  s.add(f.speed);
  s.add(int(f.bombType));
  s.add(f.momentumX);
  s.add(f.standing);
}

}  // namespace

uint64_t stateChecksum(const Match& m, const SeededRandom& random) { return stateChecksum(m, random.state()); }

uint64_t stateChecksum(const Match& m, uint64_t randomState) {
  Sum s;
  addFighter(s, m.player1);
  addFighter(s, m.player2);
  s.add(m.powerup.rect);
  s.add(int(m.powerup.kind));
  s.add(m.powerupTimer);
  s.add(m.frames);
  s.add(int(m.result));
  s.add(uint64_t(m.bulletGroup.size()));
  for (const Bullet& b : m.bulletGroup) {
    s.add(b.rect);
    s.add(b.discarded);
    s.add(b.speed);
    s.add(b.facingRight);
    s.add(b.owner);
  }
  s.add(uint64_t(m.bombGroup.size()));
  for (const Bomb& b : m.bombGroup) {
    s.add(b.rect);
    s.add(b.discarded);
    s.add(b.momentumY);
    s.add(b.runSpeed);
    s.add(b.facingRight);
    s.add(b.gravity);
    s.add(int(b.type));
    s.add(b.owner);
  }
  s.add(uint64_t(m.explosionGroup.size()));
  for (const Explosion& e : m.explosionGroup) {
    s.add(e.rect);
    s.add(e.discarded);
    s.add(int(e.size));
    s.add(e.timer);
    s.add(e.doneDamage);
  }
  s.add(randomState);
  return s.h;
}

uint64_t rulesFingerprint(const MatchPictures& pictures) {
  Sum s;
  s.add(uint64_t(catalogue().size()));
  for (const MapEntry& map : catalogue()) {
    s.add(std::string_view(map.name));
    for (const auto& row : *map.grid)
      for (const std::string& cell : row) s.add(std::string_view(cell));
    s.add(map.player1Spawn.x);
    s.add(map.player1Spawn.y);
    s.add(map.player2Spawn.x);
    s.add(map.player2Spawn.y);
    s.add(map.gravity);
  }
  for (int v : {fighterSize, maxHealth, basePistolPeriod, baseBombPeriod, baseSpeed, boostedPistolPeriod,
                boostedBombPeriod, boostedSpeed, pistolOffset, bulletSpeed, bulletDamage, explosionDamage, explosionLife,
                bombRightBound, powerupPeriod, powerupTakenX, powerupKindCount, tileSize, gridRows, gridColumns,
                canvasW, canvasH})
    s.add(v);
  for (double v : {jumpMomentum, terminalSpeed, groundMomentum, bumpMomentum, bombThrowMomentum, bombTerminalSpeed,
                   normalGravity, lowGravity})
    s.add(v);
  s.add(powerupBox);
  s.add(defeatedBox);
  for (const Image* p : {&pictures.bullet, &pictures.bomb, &pictures.explosion, &pictures.explosionBig}) {
    s.add(p->width());
    s.add(p->height());
  }
  for (const Image& p : pictures.powerups) {
    s.add(p.width());
    s.add(p.height());
  }
  return s.h;
}
