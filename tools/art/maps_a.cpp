// Themes of the first four maps: Jungle, Iceberg, Desert and Ocean. Each map gets its own
// materials (16 x 16 tiles that repeat seamlessly in every direction) and a quiet backdrop
// that keeps the platforms and the fighters in front.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "arena/catalogue.h"
#include "tools/art/paint.h"
#include "tools/art/terrain.h"

namespace art {
namespace {

// ---------------------------------------------------------------------------------------
// Jungle: rich dark soil, a thick grass mat, lashed wooden platforms in a green haze.

Picture jungleSoil() {
  using namespace pal;
  const Rgba base = rust, dark = mix(rust, wine, 0.55), light = mix(rust, bark, 0.45);
  Picture p(T, T, base);
  Rng r(1101);
  // Mottled clods of darker earth.
  for (auto [x, y, rx, ry] : std::vector<Stone>{{2, 3, 2, 1}, {10, 1, 3, 1}, {6, 7, 2, 1}, {14, 8, 2, 1},
                                                 {3, 12, 3, 1}, {11, 13, 2, 1}})
    wellipse(p, x, y, rx, ry, dark);
  // Buried stones, lit from the top left.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 4}, {12, 10}, {1, 9}}) {
    const Rgba st = mix(slate, rust, 0.35), stLight = mix(steel, rust, 0.25);
    wellipse(p, x, y, 1, 1, st);
    wset(p, x + 1, y, st);
    wset(p, x - 1, y - 1, base);
    wset(p, x, y - 1, stLight);
    wset(p, x - 1, y, stLight);
    wset(p, x, y + 2, dark);
    wset(p, x + 1, y + 1, dark);
  }
  // A root winding through.
  const int root[][2] = {{7, 13}, {8, 13}, {9, 12}, {10, 12}, {11, 11}, {13, 11}, {14, 12}, {15, 12}};
  for (auto& q : root) {
    wset(p, q[0], q[1], wine);
    wset(p, q[0], q[1] - 1, light);
  }
  speckle(p, r, 10, 0, T, light, base);
  speckle(p, r, 6, 0, T, wine, base);
  return p;
}

Picture jungleGrass() {
  using namespace pal;
  Picture p = jungleSoil();
  // How far the grass mat reaches down in each column; it wraps with its neighbours.
  const int depth[T] = {5, 5, 4, 5, 6, 7, 6, 5, 4, 4, 5, 6, 5, 4, 5, 6};
  const bool gap[T] = {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0};
  for (int x = 0; x < T; ++x) {
    const int d = depth[x];
    for (int y = 0; y < d; ++y) p.set(x, y, forest);
    p.set(x, 1, green);
    p.set(x, 0, gap[x] ? clear : green);
    p.set(x, d - 1, pine);
    p.set(x, d, mix(wine, rust, 0.3));  // the mat's shadow on the soil
  }
  // Blade highlights and a few bright tips.
  for (int x : {1, 4, 9, 11, 15}) p.set(x, 0, mix(green, yellow, 0.5));
  for (int x : {3, 6, 10, 14}) p.set(x, 2, green);
  for (int x : {0, 5, 12}) p.set(x, 3, mix(forest, pine, 0.5));
  // A blade curling down over the edge.
  p.set(5, 7, forest);
  p.set(5, 8, pine);
  p.set(11, 6, forest);
  return p;
}

Picture jungleWood() {
  using namespace pal;
  const Rgba light = tan, base = bark, grain = mix(bark, rust, 0.55), dark = rust, gap = wine;
  const Rgba beam = mix(bark, rust, 0.3);
  Picture p(T, T);
  // The deck: ends of the cross planks, four to a tile, their tops catching the light.
  for (int x = 0; x < T; ++x) {
    const int k = x % 4;
    for (int y = 1; y <= 4; ++y) p.set(x, y, k == 3 ? gap : k == 0 ? mix(base, light, 0.5) : base);
    p.set(x, 0, k == 3 ? mix(light, base, 0.5) : light);
    p.set(x, 5, k == 3 ? gap : dark);
  }
  for (int x : {1, 6, 10, 13}) p.set(x, 3, grain);
  // The beam the planks rest on, one long timber.
  p.hline(0, T - 1, 6, gap);
  for (int y = 7; y <= 10; ++y) p.hline(0, T - 1, y, beam);
  p.hline(0, T - 1, 7, base);
  for (auto [x0, x1, y] : std::vector<std::array<int, 3>>{{2, 8, 8}, {11, 15, 9}, {0, 3, 10}, {9, 12, 10}})
    p.hline(x0, x1, y, grain);
  p.hline(0, T - 1, 11, gap);
  // Rope lashing the deck to the beam, wound in diagonal turns.
  for (int y = 0; y <= 11; ++y)
    for (int x = 11; x <= 12; ++x) p.set(x, y, (x + y) % 3 == 0 ? mix(tan, bark, 0.6) : mix(tan, cream, 0.3));
  // A vine draped over the beam, two leaves and a tendril hanging below.
  for (int x = 2; x <= 8; ++x) p.set(x, 6 + (x >= 4 && x <= 6 ? 1 : 0), forest);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 8}, {4, 8}, {4, 9}, {7, 8}, {8, 8}, {8, 9}}) p.set(x, y, forest);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 7}, {7, 7}, {2, 6}}) p.set(x, y, green);
  p.set(4, 10, pine);
  p.set(8, 10, pine);
  for (int y = 12; y < 16; ++y) p.set(6, y, y == 15 ? green : forest);
  p.set(5, 13, forest);
  return p;
}

Picture jungleBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(1201);
  const Rgba hazeTop = mix(deep, pine, 0.35), hazeLow = mix(pine, forest, 0.45);
  bg.gradient(0, 170, hazeTop, hazeLow, 7);
  bg.gradient(170, H, hazeLow, mix(pine, deep, 0.3), 4);

  // Sun breaking through the canopy.
  for (int i = 0; i < 6; ++i) lightShaft(bg, 40 + i * 78 + r.range(-10, 10), r.range(8, 16), 6, 220, yellow, 28);

  // Far tree line: tall trunks and rounded crowns lost in the haze.
  const Rgba far = mix(hazeLow, pine, 0.45), farLight = mix(far, forest, 0.35);
  for (int i = 0; i < 9; ++i) {
    int x = 20 + i * 52 + r.range(-12, 12);
    bg.fill(x, 0, r.range(3, 5), H, far);
  }
  Skyline farCrowns = bumps(r, 150, 14, 12, 24);
  fillBelow(bg, farCrowns, far);
  rimTop(bg, farCrowns, farLight);

  // Nearer bushes and ferns along the bottom.
  const Rgba mid = mix(pine, deep, 0.45), midLight = mix(mid, pine, 0.6);
  for (int i = 0; i < 6; ++i) {
    int x = r.range(0, W - 1);
    bg.fill(x, 0, r.range(6, 9), H, mid);
    bg.vline(x, 0, H - 1, midLight);
  }
  Skyline midCrowns = bumps(r, 205, 10, 10, 18);
  fillBelow(bg, midCrowns, mid);
  rimTop(bg, midCrowns, midLight);
  // Fern fronds poking out of the undergrowth.
  for (int i = 0; i < 14; ++i) {
    int x = r.range(0, W - 1), y = midCrowns[x] + 2;
    int dir = r.chance(50) ? 1 : -1;
    for (int k = 0; k < 10; ++k) {
      int fx = x + dir * k, fy = y - k / 2 + (k * k) / 18;
      bg.set(fx, fy, midLight);
      if (k % 2 == 0) bg.set(fx, fy - 1, midLight);
    }
  }
  Skyline floor = bumps(r, 240, 4, 6, 12);
  fillBelow(bg, floor, mix(deep, ink, 0.2));

  // The canopy above: heavy leaves along the top, vines hanging from it.
  const Rgba canopy = mix(deep, ink, 0.25), canopyLight = mix(deep, pine, 0.5);
  Skyline top = bumps(r, 4, 5, 8, 16);
  for (int x = 0; x < W; ++x) {
    int bottom = 2 * 4 + 8 - (top[x] - 4);  // mirror the crowns to hang downwards
    bg.vline(x, 0, std::max(0, bottom), canopy);
    bg.set(x, bottom + 1, canopyLight);
  }
  for (int i = 0; i < 11; ++i) {
    int x = 12 + i * 43 + r.range(-8, 8), len = r.range(40, 130);
    double ph = r.range(0, 99) / 100.0 * tau;
    for (int y = 10; y < len; ++y) {
      int vx = x + int(std::lround(2 * std::sin(y * tau / 40 + ph)));
      bg.set(vx, y, canopy);
      if (y % 7 == 0) {
        bg.set(vx - 1, y, canopyLight);
        bg.set(vx - 2, y - 1, canopyLight);
      }
      if (y % 7 == 3) {
        bg.set(vx + 1, y, canopyLight);
        bg.set(vx + 2, y - 1, canopyLight);
      }
    }
    bg.ellipse(x, len, 1, 2, canopyLight);
  }
  // Fireflies drifting in the haze.
  for (int i = 0; i < 18; ++i) {
    int x = r.range(0, W - 1), y = r.range(60, 220);
    bg.set(x, y, mix(yellow, hazeLow, 0.45));
    tint(bg, x - 1, y, yellow, 40);
    tint(bg, x + 1, y, yellow, 40);
    tint(bg, x, y - 1, yellow, 40);
    tint(bg, x, y + 1, yellow, 40);
  }
  return bg;
}

// ---------------------------------------------------------------------------------------
// Iceberg: blue glacier ice under thick snow, cut blocks, a grey-blue sky over dark water.

struct IceShades {
  Rgba deepest = mix(pal::navy, pal::blue, 0.35), shadow = mix(pal::blue, pal::silver, 0.25),
       base = mix(pal::blue, pal::silver, 0.55), light = mix(pal::silver, pal::cyan, 0.2), glint = pal::white;
};

Picture iceBody() {
  const IceShades s;
  Picture p(T, T, s.base);
  // Short streaks of sheen running with the grain of the ice, and one deep crack.
  for (auto [x, y, len] : std::vector<std::array<int, 3>>{{1, 4, 5}, {9, 1, 4}, {11, 10, 5}, {3, 13, 3}}) {
    for (int k = 0; k < len; ++k) {
      wset(p, x + k, y - k, s.light);
      wset(p, x + k + 1, y - k, s.light);
    }
    wset(p, x + len, y - len + 1, s.glint);
  }
  wline(p, 6, 7, 8, 9, s.shadow);
  wline(p, 8, 9, 8, 11, s.shadow);
  wline(p, 8, 9, 10, 9, s.shadow);
  wset(p, 6, 6, s.light);
  // Frozen air bubbles and darker patches deeper in.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{13, 4}, {4, 9}, {14, 14}}) wset(p, x, y, s.glint);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{14, 6}, {1, 8}, {12, 14}, {6, 15}, {0, 2}}) wset(p, x, y, s.shadow);
  return p;
}

Picture iceGrass() {
  using namespace pal;
  const IceShades s;
  Picture p = iceBody();
  // A thick snow lip in rounded lumps, two to a tile, shaded underneath.
  for (int x = 0; x < T; ++x) {
    const int d = 5 + int(std::lround(1.4 * std::sin((x + 1) * tau / 8)));
    for (int y = 0; y < d; ++y) p.set(x, y, white);
    p.set(x, d - 1, silver);
    p.set(x, d, s.shadow);
  }
  for (int x : {3, 4, 11, 12}) p.set(x, 4, mix(white, silver, 0.5));
  for (int x : {6, 7, 14, 15}) p.set(x, 2, mix(white, silver, 0.4));
  // Icicles where the lumps meet.
  p.set(7, 5, s.light);
  p.set(7, 6, s.light);
  p.set(7, 7, white);
  p.set(15, 5, s.light);
  p.set(15, 6, white);
  return p;
}

Picture iceBlock() {
  using namespace pal;
  const IceShades s;
  Picture p(T, T, s.base);
  // A cut block: bevelled edges lit from the top left.
  p.hline(0, T - 1, 0, s.light);
  p.vline(0, 0, T - 1, s.light);
  p.hline(1, T - 2, 1, mix(s.light, s.base, 0.5));
  p.vline(1, 1, T - 2, mix(s.light, s.base, 0.5));
  p.hline(1, T - 1, T - 1, s.deepest);
  p.vline(T - 1, 1, T - 1, s.deepest);
  p.hline(2, T - 2, T - 2, s.shadow);
  p.vline(T - 2, 2, T - 2, s.shadow);
  p.set(0, 0, white);
  p.set(1, 0, white);
  p.set(0, 1, white);
  // Glints across the face.
  wline(p, 3, 6, 6, 3, white);
  wline(p, 4, 7, 7, 4, s.light);
  wline(p, 4, 10, 10, 4, s.light);
  // A little frost deeper in the ice.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{11, 11}, {12, 10}, {10, 12}}) p.set(x, y, s.shadow);
  p.set(12, 12, s.light);
  return p;
}

Picture icebergBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(2201);
  const int horizon = 168;
  const Rgba skyTop = mix(navy, steel, 0.6), skyLow = mix(mist, mix(silver, blue, 0.2), 0.5);
  bg.gradient(0, horizon, skyTop, skyLow, 8);

  // Thin flat clouds.
  for (int i = 0; i < 7; ++i) {
    int y = r.range(20, 120), x = r.range(-40, W - 40), len = r.range(40, 110);
    Rgba c = mix(bg.get(0, y), silver, 0.3);
    bg.hline(x, x + len, y, c);
    bg.hline(x + 8, x + len - 12, y - 1, c);
  }
  // A pale low sun.
  bg.disc(360, 70, 12, mix(skyLow, white, 0.35));
  bg.disc(360, 70, 9, mix(skyLow, white, 0.55));

  // Distant icebergs: faceted outlines through a few corners, faces turned to the light
  // (rising slopes) pale, the others in shade, each with a bright ridge.
  const Rgba bergLit = mix(silver, skyLow, 0.5), bergShade = mix(mist, skyLow, 0.45),
             bergRidge = mix(white, skyLow, 0.5);
  Skyline berg(W, horizon);
  std::vector<int> lit(W, 0);
  for (int i = 0; i < 5; ++i) {
    const int x0 = 10 + i * 96 + r.range(-12, 12), width = r.range(50, 84);
    std::vector<std::pair<int, int>> corners{{x0, 0}};
    int n = r.range(3, 4);
    for (int k = 1; k <= n; ++k) corners.push_back({x0 + width * k / (n + 1) + r.range(-5, 5), r.range(14, 52)});
    // Never a flat top: a level ridge at a platform's height reads as somewhere to stand.
    if (r.chance(50) && std::abs(corners[2].second - corners[1].second) < 6) corners[2].second += 8;
    corners.push_back({x0 + width, 0});
    for (size_t k = 0; k + 1 < corners.size(); ++k) {
      auto [ax, ah] = corners[k];
      auto [bx, bh] = corners[k + 1];
      for (int x = ax; x < bx; ++x) {
        if (x < 0 || x >= W) continue;
        int h = ah + (bh - ah) * (x - ax) / std::max(1, bx - ax);
        if (horizon - h < berg[x]) {
          berg[x] = horizon - h;
          lit[x] = bh >= ah;
        }
      }
    }
  }
  for (int x = 0; x < W; ++x) {
    if (berg[x] >= horizon) continue;
    bg.vline(x, berg[x], horizon - 1, lit[x] ? bergLit : bergShade);
    bg.set(x, berg[x], bergRidge);
  }
  // The sea: dark water, darker with depth, with broken reflections of the bergs.
  // Kept off the darkest inks, so the sea stays behind the ice in front of it.
  const Rgba waterTop = mix(mix(navy, slate, 0.5), steel, 0.3), waterLow = mix(mix(night, navy, 0.25), slate, 0.45);
  bg.gradient(horizon, H, waterTop, waterLow, 5);
  bg.hline(0, W - 1, horizon, mix(waterTop, skyLow, 0.4));
  for (int y = horizon + 2; y < H; y += 2) {
    const int k = y - horizon;
    const int sway = int(std::lround(1.5 * std::sin(y * 0.9)));
    for (int x = 0; x < W; ++x) {
      int sx = std::clamp(x + sway, 0, W - 1);
      if (berg[sx] < horizon && horizon - berg[sx] > k * 2 / 3)
        bg.set(x, y, mix(bg.get(x, y), lit[sx] ? bergLit : bergShade, 0.22));
    }
  }
  for (int i = 0; i < 50; ++i) {
    int y = r.range(horizon + 3, H - 2), x = r.range(0, W - 1), len = r.range(3, 14);
    bg.hline(x, x + len, y, mix(bg.get(x, y), mist, 0.18));
  }
  // Ice floes drifting close by.
  for (int i = 0; i < 5; ++i) {
    int x = r.range(20, W - 20), y = r.range(horizon + 12, H - 10), rx = r.range(8, 20);
    // Low and dim, with no bright rim: they lie in the water, not on a level with a ledge.
    bg.ellipse(x, y, rx, 2, mix(bergShade, waterTop, 0.55));
    bg.hline(x - rx + 4, x + rx - 4, y - 1, mix(bergLit, waterTop, 0.55));
  }
  // A light snowfall.
  for (int i = 0; i < 70; ++i) {
    int x = r.range(0, W - 1), y = r.range(0, H - 1);
    bg.set(x, y, mix(bg.get(x, y), white, 0.45));
  }
  return bg;
}

// ---------------------------------------------------------------------------------------
// Desert: layered sandstone under a wind-rippled crust, ribbed cacti, dunes under a dusk sky.

Picture sandstone() {
  using namespace pal;
  const Rgba base = mix(sandy, tan, 0.3), band = mix(sandy, tan, 0.75), light = mix(sandy, peach, 0.5),
             dark = mix(tan, bark, 0.55);
  Picture p(T, T, base);
  // Strata: layers of harder and softer rock, stepping down once per tile.
  for (int x = 0; x < T; ++x) {
    const int step = x >= 9 ? 1 : 0;
    wset(p, x, 2 + step, light);
    wset(p, x, 3 + step, band);
    wset(p, x, 4 + step, band);
    wset(p, x, 9 - step, light);
    wset(p, x, 10 - step, band);
    wset(p, x, 13 + step, dark);
  }
  // Pebbles set in the rock.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{5, 7}, {13, 12}, {1, 15}}) {
    wset(p, x, y, bark);
    wset(p, x + 1, y, bark);
    wset(p, x, y - 1, light);
    wset(p, x + 1, y + 1, dark);
  }
  Rng r(3101);
  speckle(p, r, 7, 0, T, light, base);
  speckle(p, r, 7, 0, T, band, base);
  return p;
}

Picture desertSand() {
  using namespace pal;
  Picture p = sandstone();
  // A crust of loose sand, lumpy along its lower edge.
  const int depth[T] = {4, 4, 5, 5, 5, 4, 4, 4, 5, 6, 6, 5, 4, 4, 4, 4};
  for (int x = 0; x < T; ++x) {
    const int d = depth[x];
    for (int y = 0; y < d; ++y) p.set(x, y, peach);
    p.set(x, 0, cream);
    p.set(x, d - 1, mix(peach, sandy, 0.5));
    p.set(x, d, mix(tan, bark, 0.4));
  }
  // Wind ripples across it.
  for (auto [x0, x1, y] : std::vector<std::array<int, 3>>{{1, 4, 2}, {8, 11, 2}, {5, 6, 3}, {13, 15, 3}, {0, 0, 3}})
    for (int x = x0; x <= x1; ++x) p.set(x, y, mix(peach, sandy, 0.6));
  for (int x : {2, 3, 9, 10}) p.set(x, 1, cream);
  return p;
}

Picture desertCactus() {
  using namespace pal;
  // Four ribs across the tile, each: a dark groove, a shaded flank, a lit ridge.
  const Rgba groove = pine, flank = forest, ridge = green, shine = mix(green, yellow, 0.35);
  Picture p(T, T);
  for (int y = 0; y < T; ++y)
    for (int x = 0; x < T; ++x) {
      int k = x % 4;
      p.set(x, y, k == 0 ? groove : k == 1 ? ridge : flank);
    }
  for (int y = 0; y < T; ++y) p.set(5, y, (y % 4 == 1) ? ridge : shine);  // the ribs facing the light
  // Spines: pale tufts on the ridges, staggered from rib to rib.
  for (int rib = 0; rib < 4; ++rib)
    for (int y = (rib * 3) % 8; y < T; y += 8) {
      int x = rib * 4 + 1;
      p.set(x, y, cream);
      p.set(x + 1, y, mix(cream, flank, 0.5));
      p.set(x, wrap(y + 1), mix(ridge, cream, 0.3));
    }
  return p;
}

Picture desertBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(3201);
  const int horizon = 190;
  // Dusk: night above, warm glow low on the horizon, all a little dimmed.
  const Rgba bands[] = {mix(night, plum, 0.3), mix(plum, night, 0.45), mix(plum, night, 0.25), plum,
                        mix(plum, magenta, 0.4), mix(magenta, brick, 0.4), mix(brick, clay, 0.5), mix(clay, amber, 0.4)};
  const int nb = int(std::size(bands));
  for (int y = 0; y < H; ++y) {
    int b = std::min(nb - 1, y * nb / horizon);
    bg.hline(0, W - 1, y, mix(bands[b], plum, 0.3));
  }
  // Evening stars in the dark part of the sky.
  for (int i = 0; i < 45; ++i) {
    int x = r.range(0, W - 1), y = r.range(0, 70);
    bg.set(x, y, mix(bg.get(x, y), cream, r.chance(25) ? 0.6 : 0.35));
  }
  // The setting sun, cut by bands of haze.
  const int sx = 320, sy = 168, sr = 30;
  for (int y = -sr; y <= sr; ++y)
    for (int x = -sr; x <= sr; ++x)
      if (x * x + y * y <= sr * sr + sr) {
        int yy = sy + y;
        bool cut = y > 0 && (y % 7) < (1 + y / 9);
        if (!cut) bg.set(sx + x, yy, mix(y < -10 ? yellow : amber, bg.get(sx + x, yy), 0.5));
      }

  // Flat-topped mesas far away.
  const Rgba mesa = mix(brick, plum, 0.55);
  for (auto [x0, x1, top] : std::vector<std::array<int, 3>>{{30, 95, 158}, {60, 80, 150}, {390, 470, 162}}) {
    for (int x = x0; x <= x1; ++x) {
      int slope = std::min(x - x0, x1 - x) * 2;
      bg.vline(x, std::max(top, horizon - slope), horizon + 10, mesa);
    }
  }
  // Three rows of dunes, darker and warmer as they come closer.
  const Rgba dune1 = mix(brick, plum, 0.35), dune2 = mix(rust, plum, 0.4), dune3 = mix(wine, rust, 0.35);
  Skyline d1 = rolling(r, 182, 7, 210, 3, 90);
  fillBelow(bg, d1, dune1);
  rimTop(bg, d1, mix(dune1, amber, 0.3));
  Skyline d2 = rolling(r, 210, 9, 260, 3, 70);
  // Saguaro silhouettes standing on the middle dunes.
  auto saguaro = [&](int x, int base, int h, Rgba c) {
    bg.fill(x - 2, base - h, 5, h, c);
    bg.hline(x - 1, x + 1, base - h - 1, c);
    int ah = h / 3, ay = base - h / 2;
    bg.fill(x - 6, ay, 4, 2, c);
    bg.fill(x - 6, ay - ah, 3, ah, c);
    bg.fill(x + 3, ay + 4, 4, 2, c);
    bg.fill(x + 5, ay + 4 - ah, 3, ah, c);
  };
  for (int x : {70, 250, 430}) saguaro(x + r.range(-15, 15), d2[std::clamp(x, 0, W - 1)] + 2, r.range(18, 28), dune2);
  fillBelow(bg, d2, dune2);
  rimTop(bg, d2, mix(dune2, clay, 0.35));
  Skyline d3 = rolling(r, 238, 8, 300, 3, 110);
  fillBelow(bg, d3, dune3);
  rimTop(bg, d3, mix(dune3, brick, 0.35));
  // Wind streaks along the dunes.
  for (int i = 0; i < 30; ++i) {
    int x = r.range(0, W - 1), y = r.range(200, H - 4), len = r.range(4, 12);
    if (bg.get(x, y) == dune2 || bg.get(x, y) == dune3) bg.hline(x, x + len, y, mix(bg.get(x, y), clay, 0.18));
  }
  return bg;
}

// ---------------------------------------------------------------------------------------
// Ocean: purple reef rock with a mossy top, a rippled seabed, pink coral, water with light.

const Shades reefRock{mix(pal::wine, pal::slate, 0.5), mix(pal::plum, pal::slate, 0.5), mix(pal::steel, pal::plum, 0.35),
                      mix(pal::mist, pal::magenta, 0.2)};
// Rock behind the fighters: the same stones sunk into shadow and washed with the water.
const Shades backRock{mix(pal::night, pal::deep, 0.5), mix(pal::night, pal::deep, 0.2), mix(pal::slate, pal::deep, 0.55),
                      mix(pal::slate, pal::deep, 0.3)};

const std::vector<Stone> reefStones{{4, 3, 5, 4}, {12, 2, 4, 3}, {9, 10, 5, 4}, {1, 10, 3, 3}, {15, 10, 2, 3}};

Picture oceanGround() {
  Picture p = cobble(reefRock, reefStones);
  // Barnacles and a little weed in the cracks.
  p.set(10, 9, mix(pal::cream, reefRock.base, 0.3));
  p.set(11, 9, mix(pal::cream, reefRock.base, 0.6));
  for (auto [x, y] : std::vector<std::pair<int, int>>{{8, 5}, {0, 14}, {14, 14}}) p.set(x, y, mix(pal::pine, reefRock.dark, 0.3));
  return p;
}

Picture oceanGroundTop() {
  using namespace pal;
  Picture p = oceanGround();
  const int depth[T] = {4, 4, 5, 4, 3, 4, 5, 6, 5, 4, 4, 3, 4, 5, 5, 4};
  const bool gap[T] = {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  const Rgba moss = mix(forest, blue, 0.2), mossLight = mix(green, cyan, 0.2), mossDark = mix(pine, deep, 0.3);
  for (int x = 0; x < T; ++x) {
    const int d = depth[x];
    for (int y = 0; y < d; ++y) p.set(x, y, moss);
    p.set(x, 1, mossLight);
    p.set(x, 0, gap[x] ? clear : mossLight);
    p.set(x, d - 1, mossDark);
    p.set(x, d, reefRock.dark);
  }
  for (int x : {3, 10, 13}) p.set(x, 2, mossLight);
  // Strands of weed trailing down the rock.
  p.set(7, 7, moss);
  p.set(7, 8, mossDark);
  p.set(13, 6, mossDark);
  return p;
}

Picture oceanSand() {
  using namespace pal;
  const Rgba base = mix(sandy, cream, 0.35), ripple = mix(sandy, tan, 0.4), light = cream;
  Picture p(T, T, base);
  // Ripples left by the current, a wave that repeats every tile.
  for (int x = 0; x < T; ++x) {
    for (int y0 : {4, 10}) {
      int y = y0 + int(std::lround(1.3 * std::sin((x + y0) * tau / 8)));
      p.set(x, y, ripple);
      p.set(x, y - 1, light);
    }
  }
  p.hline(0, T - 1, 0, light);
  // Some grit and a pebble.
  p.set(4, 13, tan);
  p.set(5, 13, mix(tan, steel, 0.5));
  Rng r(4101);
  speckle(p, r, 8, 1, T, ripple, base);
  speckle(p, r, 4, 1, T, light, base);
  return p;
}

Picture oceanCoral() {
  using namespace pal;
  // Bubbly coral: round lumps packed together, seamless across neighbours so a branch grows
  // through several tiles, with only the corners nibbled so its edge stays knobbly.
  const Shades s{plum, magenta, pink, mix(pink, cream, 0.55)};
  Picture p = cobble(s, {{3, 3, 4, 4}, {11, 3, 4, 4}, {7, 10, 4, 4}, {15, 11, 4, 4}, {3, 15, 3, 2}, {11, 15, 3, 2}});
  // Polyps: little pits in the lumps.
  for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {12, 3}, {7, 11}, {15, 12}}) {
    p.set(x, y, magenta);
    p.set(x - 1, y - 1, mix(pink, cream, 0.55));
  }
  for (int cy : {0, T - 1})
    for (int cx : {0, T - 1}) {
      p.set(cx, cy, clear);
      p.set(cx == 0 ? 1 : T - 2, cy, clear);
      p.set(cx, cy == 0 ? 1 : T - 2, clear);
    }
  return p;
}

Picture oceanGroundT() {
  Picture p = cobble(backRock, reefStones);
  return p;
}

Picture oceanBackground() {
  using namespace pal;
  Picture bg(W, H);
  Rng r(4201);
  const Rgba top = mix(blue, forest, 0.35), low = mix(deep, navy, 0.35);
  bg.gradient(0, H, mix(top, navy, 0.25), low, 9);
  // The surface far above: a bright wavy band.
  for (int x = 0; x < W; ++x) {
    int y = 5 + int(std::lround(2 * std::sin(x * tau / 48)));
    bg.vline(x, 0, y, mix(top, cyan, 0.3));
    bg.set(x, y + 1, mix(top, cyan, 0.15));
  }
  // Shafts of sunlight slanting down through the water.
  for (int i = 0; i < 7; ++i) lightShaft(bg, -30 + i * 75 + r.range(-10, 10), r.range(10, 22), 5, 200, cyan, 34);

  // Far reef: rounded coral heads and branching fans in muted colours.
  const Rgba reefFar = mix(low, mix(magenta, navy, 0.6), 0.45), reefFarLight = mix(reefFar, pink, 0.15);
  auto fan = [&](int x, int base, int h, Rgba c) {
    struct Branch {
      int x, y, len, dir;
    };
    std::vector<Branch> stack{{x, base, h, 0}};
    while (!stack.empty()) {
      Branch b = stack.back();
      stack.pop_back();
      int ex = b.x + b.dir * b.len / 3, ey = b.y - b.len;
      bg.line(b.x, b.y, ex, ey, c);
      bg.line(b.x + 1, b.y, ex + 1, ey, c);
      if (b.len > 6) {
        stack.push_back({ex, ey, b.len * 2 / 3, -1});
        stack.push_back({ex, ey, b.len * 2 / 3, 1});
      } else {
        bg.disc(ex, ey, 1, c);
      }
    }
  };
  for (int i = 0; i < 7; ++i) fan(30 + i * 70 + r.range(-15, 15), 232, r.range(14, 24), reefFar);
  Skyline heads = bumps(r, 228, 8, 6, 16);
  fillBelow(bg, heads, reefFar);
  rimTop(bg, heads, reefFarLight);
  // Kelp swaying up from the seabed.
  const Rgba kelp = mix(low, forest, 0.3);
  for (int i = 0; i < 12; ++i) {
    int x = r.range(0, W - 1), h = r.range(50, 120);
    double ph = r.range(0, 99) / 100.0 * tau;
    for (int y = 0; y < h; ++y) {
      int kx = x + int(std::lround(3 * std::sin(y * tau / 36 + ph)));
      bg.set(kx, H - 1 - y, kelp);
      bg.set(kx + 1, H - 1 - y, kelp);
      if (y % 9 == 4) bg.set(kx + 2, H - 2 - y, kelp);
    }
  }
  // Seabed in the distance.
  Skyline bed = rolling(r, 246, 3, 160, 2, 57);
  fillBelow(bg, bed, mix(low, tan, 0.18));
  // A small school of fish and rising bubbles.
  const Rgba fish = mix(top, navy, 0.45);
  for (int i = 0; i < 7; ++i) {
    int x = 300 + i * 14 + r.range(-5, 5), y = 80 + (i % 3) * 9 + r.range(-3, 3);
    bg.ellipse(x, y, 3, 1, fish);
    bg.set(x + 4, y - 1, fish);
    bg.set(x + 4, y + 1, fish);
    bg.set(x + 4, y, fish);
  }
  for (int i = 0; i < 22; ++i) {
    int x = r.range(0, W - 1), y = r.range(20, 230);
    Rgba c = mix(bg.get(x, y), cyan, 0.3);
    if (r.chance(40)) {
      bg.ring(x, y, 1, 2, c);
    } else {
      bg.set(x, y, c);
    }
  }
  return bg;
}

}  // namespace

void drawMapsA(ArtSet& set) {
  // Tiles in the order the catalogue lists each map's slots.
  addTheme(set, 0, {jungleSoil(), jungleGrass(), jungleWood()}, jungleBackground());
  addTheme(set, 1, {iceBody(), iceGrass(), iceBlock()}, icebergBackground());
  addTheme(set, 2, {sandstone(), desertSand(), desertCactus()}, desertBackground());
  addTheme(set, 3, {oceanGround(), oceanGroundTop(), oceanSand(), oceanCoral(), oceanGroundT()}, oceanBackground());
}

}  // namespace art
