// Weapons, their effects and the power-up tokens. The small sprites are hand-placed pixel
// maps (at 16 px every pixel is a decision); the explosions are grown from a few lobed
// circles so the big one can carry its own detail instead of being an enlarged copy.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "tools/art/paint.h"

namespace art {
namespace {

struct Key {
  char c;
  Rgba colour;
};

// Paints a character map at (x, y); '.' and any character without a key stay untouched.
void stamp(Picture& p, int x, int y, std::initializer_list<const char*> rows, std::initializer_list<Key> keys) {
  int row = 0;
  for (const char* r : rows) {
    for (int col = 0; r[col] != '\0'; ++col)
      for (const Key& k : keys)
        if (k.c == r[col]) p.set(x + col, y + row, k.colour);
    ++row;
  }
}

constexpr Key kInk{'K', pal::ink};

// --- pistol -------------------------------------------------------------------------------
// Barrel on rows 8-9 with the muzzle at column 6, where bullets appear; the grip hangs at the
// right edge, which overlaps the fighter's box, so the fighter seems to hold it.
Picture drawPistol() {
  Picture p(16, 16);
  stamp(p, 0, 0,
        {
            "................",  // 0
            "................",  // 1
            "................",  // 2
            "................",  // 3
            "................",  // 4
            "................",  // 5
            ".......K.....KK.",  // 6  front sight, hammer
            ".....KKKKKKKKKKK",  // 7
            ".....KdWLLLLLLLK",  // 8
            ".....KdSSSSSSDSK",  // 9
            "......KKKKKKTBbK",  // 10
            ".........K.KTBbK",  // 11
            ".........KKKTBbK",  // 12
            "...........KKKKK",  // 13
            "................",  // 14
            "................",  // 15
        },
        {kInk, {'d', pal::night}, {'S', pal::steel}, {'L', pal::mist}, {'W', pal::silver}, {'D', pal::slate},
         {'T', pal::tan}, {'B', pal::bark}, {'b', pal::rust}});
  return p;
}

// --- bullet and bomb ----------------------------------------------------------------------
Picture drawBullet() {
  Picture p(2, 2);
  stamp(p, 0, 0, {"WY", "YA"}, {{'W', pal::white}, {'Y', pal::yellow}, {'A', pal::amber}});
  return p;
}

Picture drawBomb() {
  Picture p(7, 10);
  stamp(p, 0, 0,
        {
            ".....y.",  // spark
            "....yWy",  //
            "....Fy.",  // fuse
            "..KCK..",  // cap on the casing
            ".KLSDK.",  //
            "KLSDDNK",  //
            "KSDDDNK",  //
            "KDDDDNK",  //
            ".KNNNK.",  //
            "..KKK..",  //
        },
        {kInk, {'y', pal::yellow}, {'W', pal::white}, {'F', pal::tan}, {'C', pal::mist},
         {'L', pal::mist}, {'S', pal::steel}, {'D', pal::slate}, {'N', pal::night}});
  return p;
}

// --- explosions ---------------------------------------------------------------------------
// A cheap per-pixel hash, for the few scattered embers; seeded so the picture never changes.
uint32_t hashAt(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

struct Lobes {
  double amp[4], freq[4], phase[4];
  double at(double angle) const {
    double s = 0;
    for (int i = 0; i < 4; ++i) s += amp[i] * std::sin(freq[i] * angle + phase[i]);
    return 1.0 + s;
  }
};

Lobes makeLobes(Rng& rng, double a0, double a1, double a2, double a3) {
  Lobes l{};
  const double amps[4] = {a0, a1, a2, a3};
  const double freqs[4] = {3, 5, 8, 13};
  for (int i = 0; i < 4; ++i) {
    l.amp[i] = amps[i];
    l.freq[i] = freqs[i];
    l.phase[i] = rng.range(0, 628) / 100.0;
  }
  return l;
}

// A puff of smoke. Each puff is shaded as a ball lit from the top left, and the whole cloud
// is too, so the puffs facing the light read paler than those on the far side.
void smokePuff(Picture& p, double cx, double cy, double r, double blastC, double blastR) {
  for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy > r * r) continue;
      const double local = (dx + dy) / r;                                 // about -1.4 .. 1.4
      const double global = (x + 0.5 - blastC + y + 0.5 - blastC) / blastR;  // about -1.4 .. 1.4
      const double rim = std::sqrt(dx * dx + dy * dy) / r;
      const double lit = 0.55 * local + 0.45 * global;
      Rgba c = pal::slate;
      if (lit < -0.5 && rim > 0.55) c = pal::steel;
      else if (lit > 0.15) c = pal::night;
      p.set(x, y, c);
    }
}

// One frame of a blast `size` pixels across: dark smoke puffs around the rim, a lobed ball
// of fire inside with a hot core up and to the left, a brighter shock ring near the fire's
// edge and, at the large size, flame tongues, embers and sparks.
Picture drawBlast(int size, uint32_t seed) {
  const bool big = size >= 48;
  Picture p(size, size);
  Rng rng(seed);
  const double c = size / 2.0, R = size / 2.0 - 1.0;  // leave one pixel for the outline

  // Smoke: a ring of overlapping puffs whose outer edge stays inside the circle.
  const int puffs = big ? 15 : 9;
  const double turn = 6.283185307179586;
  const double start = rng.range(0, 100) / 100.0;
  for (int i = 0; i < puffs; ++i) {
    const double a = (i + start + rng.range(-20, 20) / 100.0) * turn / puffs;
    const double pr = R * (big ? rng.range(19, 26) : rng.range(22, 28)) / 100.0;
    const double dist = R - pr;
    smokePuff(p, c + std::cos(a) * dist, c + std::sin(a) * dist, pr, c, R);
  }
  // Fill between the puffs so fire never meets transparency.
  const double fill = R * 0.74;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - c, dy = y + 0.5 - c;
      if (dx * dx + dy * dy <= fill * fill && alphaOf(p.get(x, y)) == 0) p.set(x, y, pal::night);
    }

  // Fire.
  const Lobes edge = big ? makeLobes(rng, 0.05, 0.03, 0.05, 0.035) : makeLobes(rng, 0.05, 0.03, 0.06, 0.0);
  const Lobes inner = makeLobes(rng, 0.10, 0.08, big ? 0.06 : 0.03, 0.0);
  const double fireR = R * (big ? 0.70 : 0.68);
  const double coreX = c - R * 0.10, coreY = c - R * 0.12;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - c, dy = y + 0.5 - c;
      const double a = std::atan2(dy, dx);
      const double t = std::sqrt(dx * dx + dy * dy) / (fireR * edge.at(a));
      if (t >= 1.12) continue;
      if (t >= 1.0) {
        // Glowing underside of the smoke where the fire touches it.
        if (alphaOf(p.get(x, y)) != 0) p.set(x, y, pal::rust);
        continue;
      }
      const double cx2 = x + 0.5 - coreX, cy2 = y + 0.5 - coreY;
      const double ca = std::atan2(cy2, cx2);
      const double u = std::sqrt(cx2 * cx2 + cy2 * cy2) / (fireR * inner.at(ca + (big ? 0.25 * t : 0.0)));
      // Hot core, a darker orange body, then the bright ring where the blast front burns.
      Rgba col;
      if (t > 0.88) col = pal::crimson;
      else if (t > 0.74) col = (dx + dy < 0) ? pal::yellow : pal::amber;
      else if (t > 0.66) col = pal::orange;
      else if (u > 0.50) col = pal::orange;
      else if (u > 0.36) col = pal::amber;
      else if (u > 0.22) col = pal::yellow;
      else col = pal::white;
      if (t > 0.88 && big && (hashAt(x, y, seed) % 5 == 0)) col = pal::red;
      p.set(x, y, col);
    }

  // Flame tongues licking out into the smoke: tapered wedges with a hot centre line.
  const int tongues = big ? 10 : 6;
  const double width = big ? 2.4 : 1.5;
  for (int i = 0; i < tongues; ++i) {
    const double a = (i + rng.range(-25, 25) / 100.0) * turn / tongues;
    const double r0 = fireR * edge.at(a) * 0.9, len = R * rng.range(20, 30) / 100.0;
    const double ux = std::cos(a), uy = std::sin(a);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const Rgba under = p.get(x, y);
        const bool smoky = under == pal::night || under == pal::slate || under == pal::steel || under == pal::rust;
        if (!smoky && under != pal::crimson && under != pal::red) continue;
        const double dx = x + 0.5 - c, dy = y + 0.5 - c;
        const double along = dx * ux + dy * uy - r0, across = std::fabs(-dx * uy + dy * ux);
        if (along < 0 || along > len) continue;
        const double f = along / len, half = width * (1.0 - f) + 0.3;
        if (across > half) continue;
        Rgba col = f < 0.35 ? pal::orange : (f < 0.6 ? pal::brick : (f < 0.85 ? pal::crimson : pal::rust));
        if (across < 0.8 && f < 0.3) col = pal::amber;
        p.set(x, y, col);
      }
  }

  if (big) {
    // Rolling smoke in front of the fire's lower right edge gives the cloud some depth.
    for (int i = 0; i < 3; ++i) {
      const double a = (0.2 + 0.3 * i + rng.range(-4, 4) / 100.0) * turn / 2;  // right, round to bottom
      const double pr = R * rng.range(10, 12) / 100.0, dist = fireR * edge.at(a) * 1.04;
      smokePuff(p, c + std::cos(a) * dist, c + std::sin(a) * dist, pr, c, R);
    }
    // Embers glowing in the smoke.
    for (int i = 0; i < 14; ++i) {
      const double a = rng.range(0, 628) / 100.0, d = R * rng.range(76, 92) / 100.0;
      const int x = int(c + std::cos(a) * d), y = int(c + std::sin(a) * d);
      if (alphaOf(p.get(x, y)) != 0) p.set(x, y, rng.chance(40) ? pal::yellow : pal::amber);
    }
    // A few hot specks in the fire body.
    for (int i = 0; i < 10; ++i) {
      const double a = rng.range(0, 628) / 100.0, d = fireR * rng.range(30, 60) / 100.0;
      const int x = int(c + std::cos(a) * d), y = int(c + std::sin(a) * d);
      if (p.get(x, y) == pal::orange) p.set(x, y, pal::yellow);
    }
  } else {
    for (int i = 0; i < 5; ++i) {
      const double a = rng.range(0, 628) / 100.0, d = R * rng.range(80, 90) / 100.0;
      const int x = int(c + std::cos(a) * d), y = int(c + std::sin(a) * d);
      if (alphaOf(p.get(x, y)) != 0 && p.get(x, y) != pal::rust) p.set(x, y, pal::amber);
    }
  }

  p.outline(pal::ink);
  return p;
}

// --- power-up tokens ----------------------------------------------------------------------
struct TokenColours {
  Rgba light, base, dark;
};

// A rounded 16 x 16 token: ink rim, bevelled frame lit from the top left, flat field.
Picture drawToken(TokenColours t) {
  Picture p(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int ex = std::min(x, 15 - x), ey = std::min(y, 15 - y);
      if (ex + ey < 2) continue;  // cut corners
      Rgba col = t.base;
      if (ex == 0 || ey == 0 || ex + ey == 2) col = pal::ink;
      else if (ex == 1 || ey == 1 || ex + ey == 3) col = (x + y < 15 && (x < 8 || y < 8) && !(x > 13 || y > 13)) ? t.light : t.dark;
      p.set(x, y, col);
    }
  // A glint on the frame's top left corner, kept off the field so it never crowds the icon.
  p.set(2, 1, pal::white);
  p.set(3, 1, pal::white);
  p.set(1, 2, pal::white);
  return p;
}

Picture pistolToken() {
  Picture p = drawToken({pal::cyan, pal::blue, pal::navy});
  stamp(p, 3, 4,
        {
            ".K.....KK.",  //
            "KKKKKKKKKK",  //
            "KWWLLLLLLK",  //
            "KSSSSSSDSK",  //
            ".KKKKKTBbK",  //
            "...K.KTBbK",  //
            "...KKKTBbK",  //
            ".....KKKKK",  //
        },
        {kInk, {'S', pal::steel}, {'L', pal::mist}, {'W', pal::silver}, {'D', pal::slate}, {'T', pal::tan},
         {'B', pal::bark}, {'b', pal::rust}});
  return p;
}

Picture bombToken() {
  Picture p = drawToken({pal::amber, pal::orange, pal::brick});
  stamp(p, 3, 2,
        {
            ".......y..",  // spark
            "......yWy.",  //
            "......Fy..",  // fuse
            "....KCK...",  // cap
            "...KKKK...",  //
            "..KLSSDK..",  //
            ".KLSSSDNK.",  //
            ".KLSSDDNK.",  //
            ".KSSDDDNK.",  //
            ".KDDDDNNK.",  //
            "..KDNNNK..",  //
            "...KKKK...",  //
        },
        {kInk, {'y', pal::yellow}, {'W', pal::white}, {'F', pal::cream}, {'C', pal::mist},
         {'L', pal::mist}, {'S', pal::steel}, {'D', pal::slate}, {'N', pal::night}});
  return p;
}

Picture speedToken() {
  Picture p = drawToken({pal::pink, pal::magenta, pal::plum});
  stamp(p, 3, 2,
        {
            ".....KKKKK",  //
            "....KWYYK.",  //
            "...KWYYK..",  //
            "..KWYYKKKK",  //
            ".KYYYYYYAK",  //
            ".KKKKYYAK.",  //
            "....KYAK..",  //
            "...KYAK...",  //
            "...KAK....",  //
            "..KAK.....",  //
            "..KK......",  //
        },
        {kInk, {'W', pal::white}, {'Y', pal::yellow}, {'A', pal::amber}});
  return p;
}

Picture healthToken() {
  Picture p = drawToken({pal::green, pal::forest, pal::pine});
  stamp(p, 2, 3,
        {
            ".KKK..KKK..",  //
            "KWPRK.KRRK.",  //
            "KPRRRKRRRCK",  //
            "KRRRRRRRRCK",  //
            "KRRRRRRRRCK",  //
            ".KRRRRRRCK.",  //
            "..KRRRRCK..",  //
            "...KRRCK...",  //
            "....KCK....",  //
            ".....K.....",  //
        },
        {kInk, {'W', pal::white}, {'P', pal::pink}, {'R', pal::red}, {'C', pal::crimson}});
  return p;
}

}  // namespace

void drawWeapons(ArtSet& set) {
  set.add("weapons/pistol.png", drawPistol());
  set.add("weapons/bullet.png", drawBullet());
  set.add("weapons/bomb.png", drawBomb());
  set.add("weapons/explosion.png", drawBlast(32, 7));
  set.add("weapons/explosionBig.png", drawBlast(64, 19));
}

void drawPowerups(ArtSet& set) {
  set.add("powerups/powerupPistol.png", pistolToken());
  set.add("powerups/powerupBomb.png", bombToken());
  set.add("powerups/powerupSpeed.png", speedToken());
  set.add("powerups/powerupHealth.png", healthToken());
}

}  // namespace art
