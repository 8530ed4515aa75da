#include "tools/art/paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace art {

Rgba mix(Rgba a, Rgba b, double t) {
  auto ch = [&](int shift) {
    double va = (a >> shift) & 0xff, vb = (b >> shift) & 0xff;
    return uint32_t(std::lround(va + (vb - va) * t)) << shift;
  };
  return ch(24) | ch(16) | ch(8) | ch(0);
}

Picture::Picture(int width, int height, Rgba fillColour) : w(width), h(height), px(size_t(width) * height, fillColour) {}

void Picture::blend(int x, int y, Rgba c) {
  if (!inside(x, y)) return;
  const uint32_t a = alphaOf(c);
  if (a == 255) return set(x, y, c);
  if (a == 0) return;
  Rgba d = px[y * w + x];
  const uint32_t da = alphaOf(d);
  const uint32_t oa = a + da * (255 - a) / 255;
  auto ch = [&](int shift) {
    uint32_t sc = (c >> shift) & 0xff, dc = (d >> shift) & 0xff;
    uint32_t v = oa ? (sc * a + dc * da * (255 - a) / 255) / oa : 0;
    return std::min<uint32_t>(v, 255) << shift;
  };
  px[y * w + x] = (oa << 24) | ch(16) | ch(8) | ch(0);
}

void Picture::fill(int x, int y, int width, int height, Rgba c) {
  for (int j = y; j < y + height; ++j)
    for (int i = x; i < x + width; ++i) set(i, j, c);
}

void Picture::hline(int x0, int x1, int y, Rgba c) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Picture::vline(int x, int y0, int y1, Rgba c) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) set(x, y, c);
}

void Picture::line(int x0, int y0, int x1, int y1, Rgba c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Picture::rect(int x, int y, int width, int height, Rgba c) {
  hline(x, x + width - 1, y, c);
  hline(x, x + width - 1, y + height - 1, c);
  vline(x, y, y + height - 1, c);
  vline(x + width - 1, y, y + height - 1, c);
}

void Picture::disc(int cx, int cy, int r, Rgba c) { ellipse(cx, cy, r, r, c); }

void Picture::ellipse(int cx, int cy, int rx, int ry, Rgba c) {
  for (int y = -ry; y <= ry; ++y)
    for (int x = -rx; x <= rx; ++x) {
      double nx = rx ? double(x) / (rx + 0.5) : 0, ny = ry ? double(y) / (ry + 0.5) : 0;
      if (nx * nx + ny * ny <= 1.0) set(cx + x, cy + y, c);
    }
}

void Picture::ring(int cx, int cy, int r0, int r1, Rgba c) {
  for (int y = -r1; y <= r1; ++y)
    for (int x = -r1; x <= r1; ++x) {
      double d = std::sqrt(double(x * x + y * y));
      if (d >= r0 && d < r1) set(cx + x, cy + y, c);
    }
}

void Picture::gradient(int y0, int y1, Rgba top, Rgba bottom, int steps) {
  const int span = std::max(1, y1 - y0);
  for (int y = y0; y < y1; ++y) {
    int band = std::min(steps - 1, (y - y0) * steps / span);
    Rgba c = mix(top, bottom, steps > 1 ? double(band) / (steps - 1) : 0.0);
    hline(0, w - 1, y, c);
  }
}

void Picture::blit(const Picture& src, int x, int y) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) blend(x + i, y + j, src.px[j * src.w + i]);
}

void Picture::outline(Rgba c) {
  Picture before = *this;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (alphaOf(before.get(x, y)) != 0) continue;
      if (alphaOf(before.get(x - 1, y)) || alphaOf(before.get(x + 1, y)) || alphaOf(before.get(x, y - 1)) ||
          alphaOf(before.get(x, y + 1)))
        set(x, y, c);
    }
}

void Picture::recolour(Rgba from, Rgba to) {
  for (Rgba& p : px)
    if (p == from) p = to;
}

Picture Picture::mirrored() const {
  Picture m(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.px[y * w + (w - 1 - x)] = px[y * w + x];
  return m;
}

Picture Picture::scaled(int factor) const {
  Picture s(w * factor, h * factor);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) s.px[y * s.w + x] = px[(y / factor) * w + x / factor];
  return s;
}

Picture Picture::crop(int x, int y, int width, int height) const {
  Picture c(width, height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) c.set(i, j, get(x + i, y + j));
  return c;
}

bool Picture::opaque() const {
  return std::all_of(px.begin(), px.end(), [](Rgba p) { return alphaOf(p) == 255; });
}

uint32_t Rng::next() {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

int Rng::range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

bool Rng::chance(int percent) { return int(next() % 100) < percent; }

void ArtSet::add(const std::string& path, Picture p) {
  if (pictures.count(path)) throw std::logic_error("picture drawn twice: " + path);
  pictures.emplace(path, std::move(p));
}

void ArtSet::addOpaque(const std::string& path, Picture p) {
  if (!p.opaque()) throw std::logic_error("picture must be opaque: " + path);
  add(path, std::move(p));
}

const Picture& ArtSet::at(const std::string& path) const {
  auto it = pictures.find(path);
  if (it == pictures.end()) throw std::logic_error("picture not drawn yet: " + path);
  return it->second;
}

ArtSet drawEverything() {
  ArtSet set;
  drawSkins(set);
  drawWeapons(set);
  drawPowerups(set);
  drawMapsA(set);
  drawMapsB(set);
  drawUi(set);
  drawOverlays(set);
  drawIcons(set);
  drawFontSheet(set);
  return set;
}

}  // namespace art
