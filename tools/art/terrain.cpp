#include "tools/art/terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "arena/catalogue.h"

namespace art {

int wrap(int v, int n) { return ((v % n) + n) % n; }

void wset(Picture& p, int x, int y, Rgba c) { p.set(wrap(x, p.w), wrap(y, p.h), c); }

void wellipse(Picture& p, int cx, int cy, int rx, int ry, Rgba c) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x) {
      double nx = rx ? double(x) / (rx + 0.5) : 0, ny = ry ? double(y) / (ry + 0.5) : 0;
      if (nx * nx + ny * ny <= 1.0) wset(p, cx + x, cy + y, c);
    }
}

void wline(Picture& p, int x0, int y0, int x1, int y1, Rgba c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    wset(p, x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void speckle(Picture& p, Rng& r, int count, int y0, int y1, Rgba c, Rgba on) {
  for (int i = 0; i < count; ++i) {
    int x = r.range(0, p.w - 1), y = r.range(y0, y1 - 1);
    if (on == clear || p.get(x, y) == on) p.set(x, y, c);
  }
}

void tint(Picture& p, int x, int y, Rgba c, uint8_t a) { p.blend(x, y, withAlpha(c, a)); }

void glow(Picture& p, int cx, int cy, int radius, Rgba c, uint8_t alpha, int steps) {
  for (int k = 0; k < steps; ++k) {
    const int r = radius * (steps - k) / steps;
    for (int y = -r; y <= r; ++y)
      for (int x = -r; x <= r; ++x)
        if (x * x + y * y <= r * r) tint(p, cx + x, cy + y, c, uint8_t(alpha / steps));
  }
}

void paintRows(Picture& p, int y0, const std::vector<std::string>& rows, const std::vector<std::pair<char, Rgba>>& key) {
  for (size_t j = 0; j < rows.size(); ++j)
    for (size_t i = 0; i < rows[j].size(); ++i)
      for (auto [ch, c] : key)
        if (rows[j][i] == ch) p.set(int(i), y0 + int(j), c);
}

Picture cobble(const Shades& s, const std::vector<Stone>& stones) {
  Picture p(T, T, s.dark);
  for (const Stone& st : stones) {
    wellipse(p, st.x, st.y, st.rx, st.ry, s.shadow);
    wellipse(p, st.x - 1, st.y - 1, st.rx - 1, st.ry - 1, s.light);
    wellipse(p, st.x, st.y, st.rx - 1, st.ry - 1, s.base);
  }
  return p;
}

Skyline rolling(Rng& r, int base, double amp1, double period1, double amp2, double period2) {
  Skyline s(W);
  double ph1 = r.range(0, 999) / 1000.0 * tau, ph2 = r.range(0, 999) / 1000.0 * tau;
  for (int x = 0; x < W; ++x)
    s[x] = base + int(std::lround(amp1 * std::sin(x * tau / period1 + ph1) + amp2 * std::sin(x * tau / period2 + ph2)));
  return s;
}

Skyline bumps(Rng& r, int base, int jitter, int rmin, int rmax, double spacing) {
  Skyline s(W, H);
  int x = -rmax;
  while (x < W + rmax) {
    int rad = r.range(rmin, rmax), cy = base + r.range(-jitter, jitter);
    for (int i = -rad; i <= rad; ++i) {
      int px = x + i;
      if (px < 0 || px >= W) continue;
      int top = cy - int(std::sqrt(double(rad * rad - i * i)));
      s[px] = std::min(s[px], top);
    }
    x += std::max(2, int(r.range(rad, rad * 2 - 1) * spacing));
  }
  return s;
}

void fillBelow(Picture& p, const Skyline& s, Rgba c, int y1) {
  for (int x = 0; x < W; ++x) p.vline(x, std::max(0, s[x]), y1 - 1, c);
}

void rimTop(Picture& p, const Skyline& s, Rgba c, int thickness) {
  for (int x = 0; x < W; ++x)
    for (int k = 0; k < thickness; ++k) p.set(x, s[x] + k, c);
}

void lightShaft(Picture& p, int x0, int width, int slant, int length, Rgba c, uint8_t alpha) {
  for (int y = 0; y < length && y < H; ++y) {
    int left = x0 + y * slant / 16;
    int w = width + y / 12;
    uint8_t a = uint8_t(alpha * (length - y) / length);
    a = uint8_t(a / 6 * 6);  // flat steps, not a smooth fade
    for (int x = left; x < left + w; ++x) tint(p, x, y, c, a);
  }
}

void addTheme(ArtSet& set, int index, const std::vector<Picture>& tiles, Picture background) {
  const MapEntry& m = catalogue()[size_t(index)];
  for (size_t i = 0; i < m.slots.size(); ++i) set.add(std::string(m.folder) + m.slots[i].file, tiles.at(i));
  set.addOpaque(std::string(m.folder) + m.background, std::move(background));
}

}  // namespace art
