// Themes of the last four maps: Paradise, Bloodbath, Voxelglen and Moon. Each map gets its
// own materials (16 x 16 tiles that repeat seamlessly in every direction) and a quiet
// backdrop that keeps the platforms and the fighters in front.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "arena/catalogue.h"
#include "tools/art/paint.h"
#include "tools/art/terrain.h"

namespace art {
namespace {

// ---------------------------------------------------------------------------------------
// Paradise: white cloud banks and marble columns with gilded capitals in a pastel sky.

struct Marble {
  Rgba white = pal::white, light = mix(pal::silver, pal::white, 0.6), base = mix(pal::silver, pal::white, 0.25),
       shade = mix(pal::silver, pal::mist, 0.35), deep = mix(pal::mist, pal::steel, 0.25),
       vein = mix(pal::silver, pal::pink, 0.3), gold = pal::amber, goldLight = pal::yellow,
       goldDark = mix(pal::clay, pal::amber, 0.4);
};

// One row of the fluted shaft, x = 2..13, brightest a third of the way across so the
// round column looks lit from the upper left.
void shaftRow(Picture& p, int y) {
  const Marble m;
  const Rgba profile[12] = {m.base, m.white, m.white, m.shade, m.light, m.light,
                            m.shade, m.base,  m.base,  m.deep,  m.shade, m.deep};
  for (int i = 0; i < 12; ++i) p.set(2 + i, y, profile[i]);
}

Picture paradiseColumn() {
  const Marble m;
  Picture p(T, T);
  for (int y = 0; y < T; ++y) shaftRow(p, y);
  // A faint vein running down the stone, continuing into the next drum.
  const Points vein{{6, 0}, {6, 1}, {7, 2}, {7, 3}, {8, 4}, {9, 5}, {9, 6}, {9, 7}, {10, 8}, {11, 9}, {11, 10}, {12, 11},
                    {12, 12}, {11, 13}, {10, 14}, {10, 15}};
  for (auto [x, y] : vein)
    if (p.get(x, y) != m.shade && p.get(x, y) != m.deep) p.set(x, y, m.vein);
  return p;
}

Picture paradiseColumnTop() {
  const Marble m;
  Picture p(T, T);
  for (int y = 8; y < T; ++y) shaftRow(p, y);
  // The abacus on top is the ledge the fighters stand on; below it the two volutes curl
  // out over the sides, with the carved echinus and a gilded ring between them.
  paintRows(p, 0,
            {
                "WWWWWWWWWWWWWWWL",
                "WLLLLLLLLLLLLBBS",
                "LBBBBBBBBBBBBSSS",
                "LWWLSLLBBBSLBBBS",
                "WSDDLWSWSBSBDDSB",
                "WDYSLLSLSBSSSOSB",
                "LDODBSSSSSDBDODS",
                "BSDSYYYGGGGOSDSD",
                ".SSD..........DD",
            },
            {{'W', m.white}, {'L', m.light}, {'B', m.base}, {'S', m.shade}, {'D', m.deep}, {'Y', m.goldLight},
             {'G', m.gold}, {'O', m.goldDark}});
  return p;
}

Picture paradiseColumnBottom() {
  const Marble m;
  Picture p(T, T);
  for (int y = 0; y < 8; ++y) shaftRow(p, y);
  auto band = [&](int y, int x0, int x1, Rgba left, Rgba mid, Rgba right) {
    const int n = x1 - x0 + 1;
    for (int x = x0; x <= x1; ++x) {
      int k = x - x0;
      p.set(x, y, k < n / 3 ? left : k < n * 3 / 4 ? mid : right);
    }
  };
  // Upper torus, gold fillet, the hollow, lower torus and the square plinth.
  band(8, 2, 13, m.goldLight, m.gold, m.goldDark);
  band(9, 1, 14, m.white, m.light, m.shade);
  band(10, 1, 14, m.light, m.base, m.deep);
  band(11, 2, 13, m.shade, m.shade, m.deep);
  band(12, 0, 15, m.white, m.light, m.shade);
  band(13, 0, 15, m.light, m.base, m.deep);
  band(14, 0, 15, m.base, m.base, m.shade);
  band(15, 0, 15, m.shade, m.shade, m.deep);
  p.set(0, 12, m.light);
  p.set(0, 14, m.light);
  return p;
}

struct CloudShades {
  Rgba dark = mix(pal::silver, pal::magenta, 0.28), shadow = mix(pal::silver, pal::pink, 0.3),
       base = mix(pal::white, pal::silver, 0.35), light = pal::white;
};

// A point on a circle's rim, angle in radians with y pointing down.
std::pair<int, int> onRim(int cx, int cy, double rad, double angle) {
  return {cx + int(std::lround(rad * std::cos(angle))), cy + int(std::lround(rad * std::sin(angle)))};
}

Picture paradiseCloud() {
  const CloudShades c;
  Picture p(T, T, c.base);
  // Billows: round swellings whose undersides curl away into shadow and whose crowns catch
  // the light, overlapping so no single puff stands out as a bubble.
  struct Billow {
    int x, y, r;
  };
  for (const Billow& b : {Billow{4, 4, 5}, Billow{12, 1, 4}, Billow{10, 11, 5}, Billow{1, 13, 3}}) {
    // The lower right of each billow turns away from the sun.
    for (int dy = -b.r; dy <= b.r; ++dy)
      for (int dx = -b.r; dx <= b.r; ++dx)
        if (dx * dx + dy * dy <= b.r * b.r && dx + 2 * dy > b.r) wset(p, b.x + dx, b.y + dy, mix(c.base, c.shadow, 0.45));
    for (int i = 0; i <= 30; ++i) {
      const double angle = -0.3 + i * 2.9 / 30;
      auto [x, y] = onRim(b.x, b.y, b.r, angle);
      wset(p, x, y, c.shadow);
      if (angle > 0.5 && angle < 2.1) wset(p, x, y + 1, c.dark);
    }
    for (int i = 0; i <= 10; ++i) {
      auto [x, y] = onRim(b.x, b.y, b.r - 1.5, 3.5 + i * 1.4 / 10);
      wset(p, x, y, c.light);
    }
  }
  return p;
}

Picture paradiseCloudTop() {
  const CloudShades c;
  Picture p = paradiseCloud();
  // A bright rolling rim: two round puffs per tile, dipping a pixel where they meet.
  for (int x = 0; x < T; ++x) {
    const int k = x % 8;
    const int top = (k == 0) ? 1 : 0;
    const int d = 4 + (k >= 2 && k <= 5 ? 1 : 0) + (k == 3 || k == 4 ? 1 : 0);
    for (int y = 0; y < top; ++y) p.set(x, y, clear);
    for (int y = top; y < d; ++y) p.set(x, y, c.light);
    p.set(x, d - 1, c.base);
    p.set(x, d, c.shadow);
    if (k >= 5) p.set(x, top + 1, c.base);  // the puff turning away from the light
    if (k == 7) p.set(x, top + 2, c.base);
  }
  for (int x : {0, 8}) p.set(x, 1, c.base);
  return p;
}

// A cloud bank seen from far off: its body fades in over the rows under each crown, in
// ordered steps (pixel art dithers, it does not blur), so its top edge is soft.
void hazyBank(Picture& bg, const Skyline& s, Rgba body) {
  constexpr int fade = 6;
  for (int x = 0; x < W; ++x)
    for (int y = std::max(0, s[x]); y < H; ++y) {
      const int depth = y - s[x];
      if (depth < fade && (x + y) % 2 == 1 && depth < fade / 2) continue;
      const double amount = depth >= fade ? 1.0 : 0.35 + 0.65 * depth / fade;
      bg.set(x, y, mix(bg.get(x, y), body, amount));
    }
}

Picture paradiseBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(5201);
  const Rgba skyTop = mix(blue, silver, 0.5), skyMid = mix(silver, magenta, 0.3), skyLow = mix(pink, silver, 0.45);
  bg.gradient(0, 130, skyTop, skyMid, 6);
  bg.gradient(130, H, skyMid, skyLow, 5);
  // A small warm sun high up, its halo barely washing the sky.
  for (auto [rad, a] : Points{{34, 18}, {24, 24}, {16, 34}}) {
    for (int y = -rad; y <= rad; ++y)
      for (int x = -rad; x <= rad; ++x)
        if (x * x + y * y <= rad * rad) tint(bg, 372 + x, 46 + y, cream, uint8_t(a));
  }
  bg.disc(372, 46, 10, mix(yellow, white, 0.65));
  bg.disc(371, 45, 7, mix(yellow, white, 0.85));

  // Thin wisps drifting high.
  for (int i = 0; i < 9; ++i) {
    int x = r.range(0, W - 1), y = r.range(14, 120), len = r.range(24, 64);
    Rgba c = mix(bg.get(x, y), white, 0.28);
    bg.hline(x, x + len, y, c);
    bg.hline(x + 5, x + len - 8, y - 1, c);
    bg.hline(x + 10, x + len + 6, y + 1, mix(bg.get(x, y + 1), white, 0.18));
  }

  // A temple on a far cloud bank: a row of columns under a pediment.
  const Rgba far = mix(skyMid, steel, 0.14), farLight = mix(skyMid, white, 0.3);
  auto temple = [&](int x0, int base, int cols, int h) {
    const int pitch = 9, width = cols * pitch + 3;
    bg.fill(x0, base - 3, width, 3, far);  // steps
    bg.hline(x0, x0 + width - 1, base - 3, farLight);
    for (int k = 0; k < cols; ++k) {
      int cx = x0 + 3 + k * pitch;
      bg.fill(cx, base - h, 4, h - 3, far);
      bg.vline(cx, base - h, base - 4, farLight);
      bg.fill(cx - 1, base - h - 1, 6, 2, far);  // capital
    }
    bg.fill(x0, base - h - 4, width, 3, far);  // entablature
    bg.hline(x0, x0 + width - 1, base - h - 4, farLight);
    for (int y = 0; y < 10; ++y) {  // pediment
      int inset = y * width / 20;
      bg.hline(x0 + inset, x0 + width - 1 - inset, base - h - 5 - y, far);
    }
    bg.line(x0, base - h - 5, x0 + width / 2, base - h - 14, farLight);
  };
  temple(52, 184, 6, 36);
  temple(338, 190, 4, 26);
  // Lone columns, some broken, standing in the clouds.
  for (auto [x, h] : Points{{190, 46}, {214, 30}, {276, 54}, {442, 40}, {462, 22}}) {
    bg.fill(x, 192 - h, 5, h, far);
    bg.vline(x, 192 - h, 191, farLight);
    if (h > 35) bg.fill(x - 1, 192 - h - 2, 7, 2, far);  // the whole ones keep their capitals
  }
  // The low cloud sea: billows that melt into the haze from their crowns down, with no lit
  // rim and no level stretch, so that nothing down there reads as a floor.
  const Rgba bank1 = mix(skyLow, white, 0.08), bank2 = mix(skyLow, white, 0.16);
  hazyBank(bg, bumps(r, 200, 14, 8, 18, 0.7), bank1);
  hazyBank(bg, bumps(r, 234, 12, 10, 22, 0.7), bank2);
  // The very bottom lost in bright haze.
  for (int y = H - 10; y < H; ++y)
    for (int x = 0; x < W; ++x) tint(bg, x, y, white, uint8_t((y - (H - 10)) / 3 * 14));

  // A few birds far off.
  for (auto [x, y] : Points{{150, 70}, {162, 64}, {171, 74}, {265, 40}}) {
    const Rgba c = mix(skyTop, steel, 0.3);
    bg.set(x - 2, y - 1, c);
    bg.set(x - 1, y, c);
    bg.set(x, y - 1, c);
    bg.set(x + 1, y, c);
    bg.set(x + 2, y - 1, c);
  }
  // Glittering motes of light.
  for (int i = 0; i < 26; ++i) {
    int x = r.range(0, W - 1), y = r.range(10, 200);
    bg.set(x, y, mix(bg.get(x, y), white, 0.5));
  }
  return bg;
}

// ---------------------------------------------------------------------------------------
// Bloodbath: black-red stone slick with blood, under a blood moon over a red lake.

struct Blood {
  Rgba deep = mix(pal::wine, pal::crimson, 0.45), base = pal::crimson, light = pal::red, glint = pal::pink,
       clot = mix(pal::wine, pal::ink, 0.2);
};

const Shades gore{mix(pal::ink, pal::wine, 0.35), mix(pal::wine, pal::ink, 0.2), mix(pal::wine, pal::rust, 0.4),
                  mix(pal::rust, pal::crimson, 0.15)};

Picture bloodbathGround() {
  Picture p = cobble(gore, {{4, 3, 5, 3}, {12, 2, 4, 3}, {1, 9, 4, 3}, {10, 9, 5, 3}, {6, 14, 4, 2}, {14, 14, 3, 2}});
  const Blood b;
  // Blood seeping through the cracks between the stones, wet where it catches the light.
  for (auto [x, y] : Points{{8, 4}, {8, 5}, {9, 6}, {5, 12}, {6, 12}, {15, 6}, {0, 6}, {12, 12}, {3, 7}, {4, 7}})
    wset(p, x, y, b.deep);
  for (auto [x, y] : Points{{8, 5}, {5, 12}}) wset(p, x, y, mix(b.base, b.deep, 0.3));
  Rng r(6101);
  speckle(p, r, 6, 0, T, gore.light, gore.base);
  speckle(p, r, 5, 0, T, gore.dark, gore.base);
  return p;
}

Picture bloodbathGroundTop() {
  const Blood b;
  Picture p = bloodbathGround();
  // A film of blood over the top, running over the edge in drips of different lengths,
  // each swelling into a drop at its tip.
  // The film's lower edge sags in slow bulges where it is about to drip.
  const int depth[T] = {4, 4, 5, 5, 6, 5, 4, 4, 3, 4, 4, 5, 5, 4, 3, 4};
  for (int x = 0; x < T; ++x) {
    for (int y = 0; y < depth[x]; ++y) p.set(x, y, b.base);
    p.set(x, 0, b.light);
    p.set(x, depth[x] - 1, mix(b.base, b.deep, 0.5));
    p.set(x, depth[x], b.clot);
  }
  for (int x : {2, 3, 9, 14}) p.set(x, 0, b.glint);
  for (int x : {5, 6, 11}) p.set(x, 1, b.light);
  struct Drip {
    int x, len, width;
  };
  for (const Drip& d : {Drip{3, 11, 2}, Drip{11, 8, 1}}) {
    for (int y = 4; y < d.len; ++y) {
      p.set(d.x, y, b.base);
      if (d.width > 1) p.set(d.x + 1, y, b.deep);
    }
    // The drop: a pixel wider than the trail and two rows tall, lit on its upper left.
    for (int k = 0; k <= d.width; ++k) {
      p.set(d.x + k, d.len, k == 0 ? b.light : b.base);
      p.set(d.x + k, d.len + 1, k == d.width ? b.deep : b.base);
    }
    for (int k = 0; k < d.width; ++k) p.set(d.x + k, d.len + 2, b.deep);
    p.set(d.x + d.width + 1, d.len + 1, b.clot);
  }
  return p;
}

Picture bloodbathBlood() {
  const Blood b;
  Picture p(T, T, b.base);
  // Slow currents: two dark swells and a few glossy streaks, all wrapping around the tile.
  for (int x = 0; x < T; ++x) {
    wset(p, x, 6 + int(std::lround(1.5 * std::sin(x * tau / 16))), b.deep);
    wset(p, x, 13 + int(std::lround(1.0 * std::sin((x + 5) * tau / 16))), mix(b.base, b.deep, 0.5));
  }
  for (auto [x0, x1, y] : std::vector<std::array<int, 3>>{{2, 5, 3}, {10, 13, 10}})
    for (int x = x0; x <= x1; ++x) p.set(x, y, mix(b.base, b.light, 0.45));
  // A clot and a rising bubble.
  for (auto [x, y] : Points{{7, 11}, {8, 11}}) p.set(x, y, b.deep);
  p.set(12, 4, b.light);
  p.set(13, 5, b.deep);
  return p;
}

Picture bloodbathBloodTop() {
  const Blood b;
  Picture p = bloodbathBlood();
  // The surface: a low swell with a glossy crest and a darker band where it curls over.
  for (int x = 0; x < T; ++x) {
    const int top = int(std::lround(0.8 + 0.8 * std::sin(x * tau / 8)));
    for (int y = 0; y < top; ++y) p.set(x, y, clear);
    p.set(x, top, b.light);
    p.set(x, top + 1, b.base);
    p.set(x, top + 2, b.base);
    p.set(x, top + 3, mix(b.base, b.deep, 0.5));
    if (x % 8 >= 4) p.set(x, top + 1, mix(b.base, b.light, 0.4));
  }
  for (int x : {1, 2, 9, 10}) p.set(x, int(std::lround(0.8 + 0.8 * std::sin(x * tau / 8))), b.glint);
  return p;
}

Picture bloodbathBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(6201);
  const Rgba top = mix(ink, wine, 0.2), low = mix(wine, crimson, 0.3);
  bg.gradient(0, 150, top, mix(wine, ink, 0.2), 6);
  bg.gradient(150, 215, mix(wine, ink, 0.2), low, 4);
  // A blood moon low in the sky, scarred and dim.
  const int mx = 340, my = 86, mr = 34;
  glow(bg, mx, my, mr + 18, crimson, 36, 3);
  bg.disc(mx, my, mr, mix(crimson, wine, 0.35));
  for (int y = -mr; y <= mr; ++y)
    for (int x = -mr; x <= mr; ++x)
      if (x * x + y * y <= mr * mr && x + y > 18) bg.set(mx + x, my + y, mix(crimson, wine, 0.6));  // its shadowed side
  for (auto [x, y, rad] : std::vector<std::array<int, 3>>{{-12, -10, 7}, {9, 8, 5}, {-4, 16, 4}, {14, -14, 3}, {-20, 6, 3}})
    bg.disc(mx + x, my + y, rad, mix(crimson, wine, 0.55));
  bg.disc(mx - 14, my - 18, 3, mix(crimson, red, 0.3));

  // Far crags, jagged and black against the glow.
  const Rgba crag = mix(ink, wine, 0.5), cragRim = mix(wine, crimson, 0.25);
  Skyline crags(W);
  {
    int h = 170;
    for (int x = 0; x < W; ++x) {
      if (x % 6 == 0) h = std::clamp(h + r.range(-9, 9), 140, 196);
      crags[x] = h + (x % 6 < 3 ? -(x % 6) : (x % 6) - 6);
    }
  }
  // Spires of a ruined keep rising out of them.
  for (auto [x, w, h] : std::vector<std::array<int, 3>>{{90, 10, 70}, {106, 7, 48}, {124, 12, 58}, {392, 9, 52}}) {
    for (int i = 0; i < w; ++i) crags[x + i] = std::min(crags[x + i], 196 - h);
    for (int y = 0; y < w; ++y) {
      int inset = y * w / (2 * w);
      for (int i = inset; i < w - inset; ++i) crags[x + i] = std::min(crags[x + i], 196 - h - (w / 2 - std::abs(i - w / 2)));
    }
  }
  fillBelow(bg, crags, crag);
  rimTop(bg, crags, cragRim);
  // Windows lit from inside.
  for (auto [x, y] : Points{{94, 140}, {128, 150}, {110, 160}, {395, 158}}) bg.fill(x, y, 2, 3, mix(crimson, amber, 0.25));

  // Dead trees on the nearer ridge.
  Skyline ridge = rolling(r, 214, 6, 240, 3, 90);
  const Rgba nearC = mix(ink, wine, 0.3);
  auto deadTree = [&](int x, int base, int h) {
    struct Branch {
      int x, y, len, dir;
    };
    std::vector<Branch> stack{{x, base, h, 0}};
    while (!stack.empty()) {
      Branch b = stack.back();
      stack.pop_back();
      int ex = b.x + b.dir * b.len / 2, ey = b.y - b.len;
      bg.line(b.x, b.y, ex, ey, nearC);
      if (b.len > 8) bg.line(b.x + 1, b.y, ex + 1, ey, nearC);
      if (b.len > 5) {
        stack.push_back({ex, ey, b.len * 3 / 5, -1});
        stack.push_back({ex, ey, b.len / 2, 1});
      }
    }
  };
  for (int x : {40, 190, 300, 450}) deadTree(x, ridge[x] + 2, r.range(20, 30));
  fillBelow(bg, ridge, nearC);

  // The lake of blood below the arena, its surface catching the moon.
  const int lake = 232;
  bg.gradient(lake, H, mix(crimson, wine, 0.55), mix(wine, ink, 0.35), 3);
  bg.hline(0, W - 1, lake, mix(crimson, wine, 0.25));
  for (int i = 0; i < 40; ++i) {
    int x = r.range(0, W - 1), y = r.range(lake + 2, H - 2), len = r.range(3, 12);
    bg.hline(x, x + len, y, mix(bg.get(x, y), red, 0.2));
  }
  for (int y = lake + 2; y < H; y += 3) bg.hline(mx - 16 + (y % 5), mx + 14 - (y % 7), y, mix(crimson, red, 0.25));
  // Stakes jutting out of it.
  for (int x : {24, 150, 262, 372, 466}) {
    const int h = r.range(10, 18);
    for (int y = 0; y < h; ++y) bg.hline(x - 1 + y / 8, x + 1 - y / 8, lake + 6 - y, nearC);
  }

  // Rock teeth hanging from the top, dripping.
  for (int x = 0; x < W; ++x) {
    int len = 6 + int(std::lround(4 * std::sin(x * tau / 37) + 3 * std::sin(x * tau / 13)));
    if (x % 29 < 5) len += 10 - 4 * std::abs(x % 29 - 2);
    bg.vline(x, 0, len, mix(ink, wine, 0.25));
  }
  for (int i = 0; i < 12; ++i) {
    int x = r.range(0, W - 1), y = r.range(24, 120);
    bg.set(x, y, mix(crimson, wine, 0.3));
    bg.set(x, y + 1, mix(crimson, wine, 0.3));
  }
  // Embers drifting up.
  for (int i = 0; i < 30; ++i) {
    int x = r.range(0, W - 1), y = r.range(60, 225);
    bg.set(x, y, mix(bg.get(x, y), orange, 0.35));
  }
  return bg;
}

// ---------------------------------------------------------------------------------------
// Voxelglen: a blocky forest of grass-topped soil, logs, leaves, planks and cobble.

// Per-pixel noise in a few shades: the look of a block texture.
Picture noiseBlock(uint32_t seed, const std::vector<std::pair<Rgba, int>>& weighted) {
  Picture p(T, T);
  Rng r(seed);
  int total = 0;
  for (auto& [c, w] : weighted) total += w;
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      int pick = r.range(0, total - 1);
      for (auto& [c, w] : weighted) {
        if (pick < w) {
          p.set(x, y, c);
          break;
        }
        pick -= w;
      }
    }
  return p;
}

struct Dirt {
  Rgba dark = mix(pal::rust, pal::wine, 0.35), base = mix(pal::rust, pal::bark, 0.4), light = mix(pal::bark, pal::tan, 0.3),
       pebble = mix(pal::mist, pal::tan, 0.35);
};

Picture voxelglenGround() {
  const Dirt d;
  Picture p = noiseBlock(7101, {{d.base, 9}, {d.dark, 4}, {d.light, 3}});
  // Pebbles, two pixels each, lit on top.
  for (auto [x, y] : Points{{3, 4}, {11, 2}, {7, 10}, {14, 12}, {1, 14}}) {
    wset(p, x, y, d.pebble);
    wset(p, x + 1, y, mix(d.pebble, d.dark, 0.4));
  }
  return p;
}

Picture voxelglenGroundTop() {
  using namespace pal;
  Picture p = voxelglenGround();
  Rng r(7102);
  const Rgba g[] = {mix(green, forest, 0.25), green, forest, mix(green, yellow, 0.3)};
  // The grass cap hangs over the soil in a ragged, pixel-stepped fringe.
  const int depth[T] = {4, 5, 4, 3, 4, 6, 5, 4, 3, 4, 5, 4, 3, 4, 5, 5};
  for (int x = 0; x < T; ++x) {
    for (int y = 0; y < depth[x]; ++y) {
      int k = r.range(0, 9);
      p.set(x, y, k < 5 ? g[0] : k < 8 ? g[1] : g[2]);
    }
    p.set(x, 0, r.chance(25) ? g[3] : g[1]);
    p.set(x, depth[x] - 1, forest);
    p.set(x, depth[x], mix(rust, wine, 0.5));
  }
  return p;
}

Picture voxelglenWood() {
  using namespace pal;
  const Rgba dark = mix(wine, rust, 0.4), base = rust, light = mix(rust, bark, 0.45);
  Picture p(T, T, base);
  Rng r(7103);
  // Bark in vertical ridges of uneven length, the lit side of each ridge on the left.
  for (int x = 0; x < T; ++x) {
    const int k = x % 4;
    for (int y = 0; y < T; ++y) p.set(x, y, k == 0 ? dark : k == 1 ? light : base);
  }
  for (int i = 0; i < 10; ++i) {
    int x = r.range(0, T - 1), y = r.range(0, T - 1), len = r.range(2, 5);
    for (int k = 0; k < len; ++k) wset(p, x, y + k, i % 2 ? dark : light);
  }
  // A knot.
  for (auto [x, y] : Points{{9, 6}, {10, 6}, {9, 7}, {10, 7}}) p.set(x, y, dark);
  p.set(9, 5, light);
  p.set(8, 6, light);
  return p;
}

Picture voxelglenLeaves() {
  using namespace pal;
  Picture p = noiseBlock(7104, {{forest, 8}, {pine, 5}, {mix(green, forest, 0.4), 4}, {deep, 2}});
  // Clusters of lit leaves on the upper left of little clumps, dark holes below them.
  for (auto [x, y] : Points{{2, 1}, {9, 3}, {13, 9}, {4, 8}, {10, 12}, {0, 13}, {6, 5}}) {
    wset(p, x, y, green);
    wset(p, x + 1, y, mix(green, forest, 0.4));
    wset(p, x, y + 1, mix(green, forest, 0.4));
    wset(p, x + 1, y + 2, deep);
    wset(p, x + 2, y + 1, pine);
  }
  return p;
}

struct Wood {
  Rgba seam, dark, base, light;
};

// Four boards of four rows each, every board joined once at a different place.
Picture boards(const Wood& w, bool vertical) {
  Picture p(T, T);
  const int joints[4] = {5, 13, 1, 9};
  for (int b = 0; b < 4; ++b)
    for (int u = 0; u < T; ++u)
      for (int v = 0; v < 4; ++v) {
        Rgba c = v == 0 ? w.light : v == 3 ? w.seam : w.base;
        if (v == 2 && (u * 7 + b * 3) % 5 == 0) c = w.dark;  // grain
        if (u == joints[b] && v < 3) c = w.seam;
        if (u == wrap(joints[b] + 1) && v < 3) c = w.light;
        if (vertical) {
          p.set(b * 4 + v, u, c);
        } else {
          p.set(u, b * 4 + v, c);
        }
      }
  return p;
}

const Wood planks{mix(pal::rust, pal::bark, 0.45), mix(pal::tan, pal::bark, 0.3), mix(pal::sandy, pal::tan, 0.45),
                  mix(pal::sandy, pal::cream, 0.3)};

Picture voxelglenPlanks() { return boards(planks, false); }

Picture voxelglenPlanksT() {
  using namespace pal;
  // The house's back wall: the same wood, stood on end and sunk into shadow, so it reads as
  // something behind the fighters rather than something to stand on.
  const Rgba shadow = mix(night, wine, 0.3);
  const Wood back{mix(planks.seam, shadow, 0.75), mix(planks.dark, shadow, 0.62), mix(planks.base, shadow, 0.6),
                  mix(planks.light, shadow, 0.6)};
  return boards(back, true);
}

Picture voxelglenCobble() {
  using namespace pal;
  Picture p(T, T, mix(slate, steel, 0.3));
  // Blocky stones of a few greys, each with a lit top-left edge and a shaded bottom-right
  // edge; some reach over the tile's edge so the courses do not line up with the grid.
  struct Block {
    int x, y, w, h, tone;
  };
  const Shades tones[3] = {{slate, steel, mist, silver},
                           {slate, mix(steel, slate, 0.4), mix(steel, mist, 0.45), mix(mist, silver, 0.3)},
                           {steel, mix(mist, steel, 0.3), mix(mist, silver, 0.35), mix(silver, white, 0.3)}};
  for (const Block& b : {Block{14, 0, 7, 4, 0}, Block{6, 0, 4, 5, 1}, Block{11, 1, 3, 4, 2}, Block{0, 4, 5, 5, 2},
                         Block{5, 6, 6, 4, 0}, Block{12, 5, 5, 6, 1}, Block{15, 11, 4, 5, 2}, Block{3, 10, 4, 6, 1},
                         Block{8, 11, 6, 4, 0}, Block{8, 15, 3, 2, 2}}) {
    const Shades& t = tones[b.tone];
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x) {
        Rgba c = t.base;
        if (y == 0 || x == 0) c = t.light;
        if (y == b.h - 1 || x == b.w - 1) c = t.shadow;
        if ((y == 0 && x == b.w - 1) || (x == 0 && y == b.h - 1)) c = t.base;
        wset(p, b.x + x, b.y + y, c);
      }
  }
  // Chips and pits in the stone faces.
  for (auto [x, y] : Points{{2, 6}, {8, 8}, {13, 7}, {10, 12}, {16, 2}, {5, 12}}) wset(p, x, y, tones[0].shadow);
  return p;
}

Picture voxelglenBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(7201);
  const Rgba skyTop = mix(blue, mist, 0.4), skyLow = mix(silver, cyan, 0.2);
  // Everything on a 4-pixel grid, sky bands included, so the world looks built of blocks.
  bg.gradient(0, 208, skyTop, skyLow, 13);
  // The square sun.
  bg.fill(372, 28, 28, 28, mix(yellow, skyTop, 0.55));
  bg.fill(376, 32, 20, 20, mix(yellow, white, 0.35));
  // Flat blocky clouds.
  for (int i = 0; i < 7; ++i) {
    int x = r.range(0, W / 4) * 4, y = r.range(3, 22) * 4, w = r.range(6, 14) * 4;
    const Rgba c = mix(bg.get(x, y), white, 0.45);
    bg.fill(x, y, w, 8, c);
    bg.fill(x + 8, y - 4, w - 16 > 0 ? w - 16 : 4, 4, c);
    bg.fill(x + 4, y + 8, w - 12 > 0 ? w - 12 : 4, 4, mix(bg.get(x, y + 8), white, 0.25));
  }
  // Far hills, stepped in blocks of eight, hazy blue-green.
  auto blocky = [&](Skyline s, int step) {
    for (int x = 0; x < W; x += step) {
      int v = s[std::min(W - 1, x + step / 2)];
      v = v / 4 * 4;
      for (int i = 0; i < step && x + i < W; ++i) s[x + i] = v;
    }
    return s;
  };
  Skyline hills = blocky(rolling(r, 168, 18, 260, 8, 90), 8);
  const Rgba hill = mix(skyLow, forest, 0.3), hillTop = mix(hill, green, 0.25);
  fillBelow(bg, hills, hill);
  rimTop(bg, hills, hillTop, 4);
  // Blocky trees, square crowns on straight trunks: a hazy row on the hills, a clearer one
  // in front.
  auto blockTree = [&](int x, int base, int h, int cw, Rgba leaf, Rgba leafLight, Rgba trunk) {
    x = x / 4 * 4;
    bg.fill(x + cw / 2 - 2, base - h, 4, h, trunk);
    bg.fill(x, base - h - cw + 8, cw, cw - 4, leaf);
    bg.fill(x + 4, base - h - cw + 4, cw - 8, 4, leaf);
    bg.fill(x + 4, base - h - cw + 4, 4, 4, leafLight);
    bg.fill(x, base - h - cw + 8, 4, 4, leafLight);
    bg.fill(x + cw - 4, base - h, 4, 4, mix(leaf, pal::deep, 0.15));  // the crown's shaded underside
  };
  for (int i = 0; i < 15; ++i) {
    int x = i * 33 + r.range(-6, 6), h = r.range(2, 3) * 4, cw = r.range(5, 6) * 4;
    blockTree(x, hills[std::clamp(x + cw / 2, 0, W - 1)] + 4, h, cw, mix(skyLow, forest, 0.38), mix(skyLow, green, 0.4),
              mix(skyLow, rust, 0.3));
  }
  for (int i = 0; i < 8; ++i) {
    int x = 20 + i * 60 + r.range(-10, 10), h = r.range(3, 5) * 4, cw = r.range(7, 9) * 4;
    blockTree(x, 214, h, cw, mix(skyLow, pine, 0.55), mix(skyLow, forest, 0.6), mix(skyLow, rust, 0.55));
  }
  Skyline near = blocky(rolling(r, 212, 6, 200, 3, 70), 16);
  const Rgba ground = mix(skyLow, pine, 0.62);
  fillBelow(bg, near, ground);
  rimTop(bg, near, mix(ground, forest, 0.35), 4);
  for (int y = 0; y < H; y += 4)
    for (int x = (y / 4 % 2) * 8; x < W; x += 16)
      if (y > near[x] + 8) bg.fill(x, y, 4, 4, mix(ground, deep, 0.2));
  // A few square leaves drifting down.
  for (int i = 0; i < 16; ++i) {
    int x = r.range(0, W / 2 - 1) * 2, y = r.range(20, 110) * 2;
    bg.fill(x, y, 2, 2, mix(bg.get(x, y), green, 0.3));
  }
  return bg;
}

// ---------------------------------------------------------------------------------------
// Moon: grey dust and rock under a black starry sky, a blue planet on the horizon.

const Shades regolith{pal::slate, mix(pal::steel, pal::slate, 0.3), mix(pal::steel, pal::mist, 0.4),
                      mix(pal::mist, pal::silver, 0.3)};

// A small crater seen from above: the rim lit on its far (lower right) side, the bowl's
// near (upper left) wall in shadow.
void smallCrater(Picture& p, int cx, int cy, int rad) {
  wellipse(p, cx, cy, rad, rad, mix(regolith.base, regolith.light, 0.6));
  wellipse(p, cx - 1, cy - 1, rad, rad, regolith.shadow);
  wellipse(p, cx, cy, rad - 1, rad - 1, mix(regolith.shadow, regolith.base, 0.5));
  wset(p, cx - rad, cy - rad + 1, regolith.base);
}

Picture moonGround() {
  Picture p(T, T, regolith.base);
  Rng r(8101);
  // Mottled maria, darker patches of old lava.
  for (auto [x, y, rx, ry] : std::vector<Stone>{{4, 11, 4, 2}, {13, 4, 3, 2}, {9, 14, 2, 1}})
    wellipse(p, x, y, rx, ry, mix(regolith.base, regolith.shadow, 0.5));
  smallCrater(p, 11, 10, 2);
  smallCrater(p, 3, 4, 1);
  speckle(p, r, 7, 0, T, regolith.light, regolith.base);
  speckle(p, r, 7, 0, T, regolith.shadow, regolith.base);
  return p;
}

Picture moonGroundTop() {
  Picture p = moonGround();
  // A crust of fine pale dust, its lower edge soft and uneven, pebbles lying on it.
  const int depth[T] = {4, 4, 3, 3, 4, 5, 5, 4, 4, 3, 4, 4, 5, 4, 3, 4};
  const Rgba dust = mix(pal::mist, pal::silver, 0.65), dustLight = mix(pal::silver, pal::white, 0.4);
  for (int x = 0; x < T; ++x) {
    for (int y = 0; y < depth[x]; ++y) p.set(x, y, dust);
    p.set(x, 0, dustLight);
    p.set(x, depth[x] - 1, regolith.light);
    p.set(x, depth[x], regolith.shadow);
  }
  for (auto [x, y] : Points{{3, 1}, {4, 1}, {11, 2}}) p.set(x, y, regolith.base);
  p.set(3, 2, regolith.shadow);
  p.set(4, 2, regolith.shadow);
  p.set(12, 2, regolith.shadow);
  for (int x : {7, 14}) p.set(x, 1, mix(dust, dustLight, 0.5));
  return p;
}

Picture moonCrater() {
  using namespace pal;
  // Scenery, not ground: a crater lying on the surface below, seen a little from above, in
  // the dimmer colours of the distant hills so it sits behind the fighters. Lit from the
  // upper left, its rim is bright there and its bowl dark on that side.
  const Rgba rimLit = mix(steel, mist, 0.55), rim = mix(slate, steel, 0.7), rimShade = mix(slate, steel, 0.25),
             bowlDark = mix(night, slate, 0.35), bowlLit = mix(slate, steel, 0.35);
  Picture p(T, T);
  const double cx = 7.5, cy = 12.0, rx = 7.0, ry = 3.2;
  for (int y = 8; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      const double u = (x - cx) / rx, v = (y - cy) / ry, d = u * u + v * v;
      if (d > 1) {
        // The rim's outer slopes, spreading down to the ground.
        const double spread = 1.0 + (y - cy) * 0.04;
        if (y > cy && std::abs(u) <= spread) p.set(x, y, u < 0 ? rim : rimShade);
        continue;
      }
      const bool upperLeft = u + v * 1.4 < 0;
      if (d > 0.5) {
        p.set(x, y, upperLeft ? (v < -0.5 ? rimLit : rim) : (v > 0.5 ? rimShade : rim));
      } else {
        p.set(x, y, (u + v * 1.4 < 0.35) ? bowlDark : bowlLit);
      }
    }
  // Rocks thrown out by the impact.
  p.set(0, 15, rim);
  p.set(15, 14, rimLit);
  p.set(15, 15, rimShade);
  return p;
}

Picture moonBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(8201);
  const int horizon = 196;
  bg.gradient(0, horizon, ink, mix(ink, night, 0.6), 5);
  bg.fill(0, horizon, W, H - horizon, mix(ink, night, 0.6));
  // Stars: many faint, a few bright with little crosses.
  for (int i = 0; i < 220; ++i) {
    int x = r.range(0, W - 1), y = r.range(0, horizon - 2);
    bg.set(x, y, mix(bg.get(x, y), r.chance(30) ? silver : mist, r.range(25, 60) / 100.0));
  }
  for (int i = 0; i < 16; ++i) {
    int x = r.range(4, W - 5), y = r.range(4, horizon - 30);
    const Rgba c = r.chance(30) ? mix(cream, white, 0.5) : mix(cyan, white, 0.6);
    bg.set(x, y, c);
    for (auto [dx, dy] : Points{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) bg.set(x + dx, y + dy, mix(c, ink, 0.55));
  }
  // A faint band of the galaxy across the sky.
  for (int i = 0; i < 380; ++i) {
    int t = r.range(0, W - 1);
    int y = 20 + t / 4 + r.range(-14, 14) * r.range(0, 3) / 3;
    tint(bg, t, y, mist, uint8_t(r.range(12, 40)));
  }

  // The home planet rising over the horizon, lit from the upper left: seas, a few
  // continents made of overlapping blobs, streaks of cloud, and the night side in shadow.
  const int px = 112, py = 178, pr = 46;
  glow(bg, px, py, pr + 8, cyan, 24, 2);
  struct Blob {
    double u, v, ru, rv;
  };
  const std::vector<Blob> land{{-0.45, -0.35, 0.3, 0.22}, {-0.2, -0.15, 0.22, 0.3},  {-0.35, 0.25, 0.16, 0.3},
                               {0.35, -0.5, 0.28, 0.14},  {0.45, 0.05, 0.2, 0.35},   {0.2, 0.4, 0.16, 0.12},
                               {-0.7, 0.05, 0.12, 0.18},  {0.05, -0.62, 0.16, 0.08}};
  for (int y = -pr; y <= pr; ++y)
    for (int x = -pr; x <= pr; ++x) {
      if (x * x + y * y > pr * pr) continue;
      const double u = double(x) / pr, v = double(y) / pr, z = std::sqrt(std::max(0.0, 1 - u * u - v * v));
      Rgba c = mix(navy, blue, 0.35);
      for (const Blob& b : land) {
        const double du = (u - b.u) / b.ru, dv = (v - b.v) / b.rv;
        if (du * du + dv * dv <= 1) c = (du * du + dv * dv > 0.3) ? forest : mix(forest, tan, 0.35);
      }
      const double band = std::sin(v * 17.0 + std::sin(u * 5.0) * 1.6);
      if (band > 0.9 && std::sin(u * 7.0 + v * 3.0) > -0.2) c = mix(c, white, 0.75);
      const double light = (-0.55 * u - 0.6 * v + 0.58 * z);
      if (light < -0.05) c = mix(c, ink, 0.85);
      else if (light < 0.2) c = mix(c, ink, 0.6);
      else if (light < 0.45) c = mix(c, ink, 0.3);
      if (x * x + y * y > (pr - 2) * (pr - 2) && light > 0.1) c = mix(c, cyan, 0.45);  // thin air at the rim
      bg.set(px + x, py + y, mix(c, ink, 0.25));
    }

  // Worn mountains on the horizon, then grey hills, then the pocked plain.
  Skyline peaks(W);
  {
    int h = 0, dir = 1;
    for (int x = 0; x < W; ++x) {
      if (x % 9 == 0) dir = r.range(-2, 2);
      h = std::clamp(h + dir, 0, 30);
      peaks[x] = horizon - 8 - h;
    }
  }
  const Rgba peakC = mix(ink, slate, 0.45);
  fillBelow(bg, peaks, peakC);
  for (int x = 1; x < W; ++x)
    if (peaks[x] <= peaks[x - 1]) bg.set(x, peaks[x], mix(peakC, steel, 0.4));  // slopes facing the light
  Skyline far = rolling(r, horizon - 6, 8, 300, 4, 80);
  const Rgba farC = mix(night, steel, 0.35), farRim = mix(farC, mist, 0.35);
  fillBelow(bg, far, farC);
  rimTop(bg, far, farRim);
  for (int i = 0; i < 8; ++i) {
    int x = r.range(10, W - 10), rx = r.range(5, 10);
    int y = far[x] + r.range(5, 12);
    bg.ellipse(x, y, rx, 1, mix(farC, night, 0.5));
    bg.hline(x - rx + 2, x + rx - 2, y + 2, mix(farC, mist, 0.2));
  }
  Skyline plain = rolling(r, 214, 4, 220, 2, 60);
  const Rgba plainC = mix(night, slate, 0.55);
  fillBelow(bg, plain, plainC);
  rimTop(bg, plain, mix(plainC, steel, 0.5));
  bg.gradient(236, H, mix(night, slate, 0.4), mix(night, slate, 0.25), 2);
  // Flattened craters on the plain: dark bowls with a lit far rim.
  for (int i = 0; i < 14; ++i) {
    int x = r.range(10, W - 10), y = r.range(218, 250), rx = r.range(6, 16), ry = std::max(1, rx / 4);
    if (y < plain[x] + ry + 2) continue;
    bg.ellipse(x, y, rx, ry, mix(bg.get(x, y), steel, 0.35));
    bg.ellipse(x - 1, y - 1, rx - 2, std::max(1, ry - 1), mix(bg.get(x, y), night, 0.6));
  }
  return bg;
}

}  // namespace

void drawMapsB(ArtSet& set) {
  // Tiles in the order the catalogue lists each map's slots.
  addTheme(set, 4,
           {paradiseCloud(), paradiseCloudTop(), paradiseColumnBottom(), paradiseColumn(), paradiseColumnTop()},
           paradiseBackground());
  addTheme(set, 5, {bloodbathGround(), bloodbathGroundTop(), bloodbathBlood(), bloodbathBloodTop()},
           bloodbathBackground());
  addTheme(set, 6,
           {voxelglenGround(), voxelglenGroundTop(), voxelglenWood(), voxelglenLeaves(), voxelglenPlanks(),
            voxelglenCobble(), voxelglenPlanksT()},
           voxelglenBackground());
  addTheme(set, 7, {moonGround(), moonGroundTop(), moonCrater()}, moonBackground());
}

}  // namespace art
