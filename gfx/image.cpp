#include "gfx/image.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gfx/png.h"

namespace {

constexpr uint32_t opaqueAlpha = 0xff000000u;

std::atomic<long> liveBuffers{0};

std::vector<uint32_t> filled(int w, int h, uint32_t value) {
  if (w < 0 || h < 0) throw AssetError("create picture: " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
  return std::vector<uint32_t>(size_t(w) * size_t(h), value);
}

// The part of a w x h picture drawn at (x, y) that lands inside the target, in target
// pixels; empty when nothing does. Worked in 64 bits so that no position overflows.
struct Clip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};
Clip clipTo(int64_t x, int64_t y, int64_t w, int64_t h, int targetW, int targetH) {
  return {int(std::clamp<int64_t>(x, 0, targetW)), int(std::clamp<int64_t>(y, 0, targetH)),
          int(std::clamp<int64_t>(x + w, 0, targetW)), int(std::clamp<int64_t>(y + h, 0, targetH))};
}

// One channel of SDL 2.26's per-pixel alpha blend on x86-64 (its MMX blitter): both terms
// are truncated on their own, so the result is not always the rounded mix.
inline uint32_t mixChannel(uint32_t s, uint32_t d, int shift, uint32_t a) {
  const uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
  return (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
}

inline uint32_t blendPixel(uint32_t s, uint32_t d, bool targetAlpha) {
  const uint32_t a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  const uint32_t alpha = targetAlpha ? mixChannel(0xff000000u, d, 24, a) : opaqueAlpha;
  return alpha | mixChannel(s, d, 16, a) | mixChannel(s, d, 8, a) | mixChannel(s, d, 0, a);
}

// A row of a picture with alpha over a row of the target. Shipped pictures have alpha 0 and
// 255 only, so four pixels that are each one or the other are taken or kept at once; a
// group with any other alpha goes pixel by pixel.
template <bool TargetAlpha>
void blendRow(const uint32_t* src, uint32_t* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i full = _mm_set1_epi32(255);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i take = _mm_cmpeq_epi32(a, full), keep = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    const int taken = _mm_movemask_epi8(take), kept = _mm_movemask_epi8(keep);
    if (kept == 0xffff) continue;
    if ((taken | kept) != 0xffff) {
      for (int j = i; j < i + 4; ++j) dst[j] = blendPixel(src[j], dst[j], TargetAlpha);
      continue;
    }
    __m128i* out = reinterpret_cast<__m128i*>(dst + i);
    const __m128i d = taken == 0xffff ? s : _mm_or_si128(_mm_and_si128(take, s), _mm_andnot_si128(take, _mm_loadu_si128(out)));
    _mm_storeu_si128(out, d);
  }
#endif
  for (; i < n; ++i) dst[i] = blendPixel(src[i], dst[i], TargetAlpha);
}

}  // namespace

Image::Buffer::Buffer(int w, int h, bool a, std::vector<uint32_t> px)
    : width(w), height(h), pitch(w), alpha(a), pixels(std::move(px)) {
  ++liveBuffers;
}

Image::Buffer::~Buffer() { --liveBuffers; }

Image::Image(int w, int h, bool alpha, std::vector<uint32_t> pixels)
    : buffer_(std::make_shared<Buffer>(w, h, alpha, std::move(pixels))) {}

long liveImageBuffers() { return liveBuffers.load(); }

Image Image::opaque(int w, int h) { return Image(w, h, false, filled(w, h, opaqueAlpha)); }

Image Image::transparent(int w, int h) { return Image(w, h, true, filled(w, h, 0)); }

uint32_t Image::argb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  const uint32_t v = pixels()[size_t(y) * size_t(pitch()) + size_t(x)];
  return hasAlpha() ? v : v | opaqueAlpha;
}

Rgb Image::pixel(int x, int y) const {
  uint32_t v = argb(x, y);
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

void Image::setArgb(int x, int y, uint32_t v) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  pixels()[size_t(y) * size_t(pitch()) + size_t(x)] = hasAlpha() ? v : v | opaqueAlpha;
}

Image loadImage(const std::string& path) {
  PngDecode png = readPng(path);
  if (!png.error.empty()) throw AssetError("cannot load picture \"" + path + "\": " + png.error);
  // Decoded as ARGB; a picture with no pixel short of opaque is the same words without alpha.
  const bool translucent =
      std::any_of(png.pixels.begin(), png.pixels.end(), [](uint32_t p) { return (p >> 24) != 0xff; });
  return Image(png.width, png.height, translucent, std::move(png.pixels));
}

void savePng(const Image& image, const std::string& path) {
  const std::string error = writePng(image.pixels(), image.width(), image.height(), image.pitch(), image.hasAlpha(), path);
  if (!error.empty()) throw AssetError("cannot write picture \"" + path + "\": " + error);
}

PixelRect boxOf(const Image& image) { return {0, 0, image.width(), image.height()}; }

Image mirrored(const Image& image) {
  const int w = image.width(), h = image.height();
  Image out = image.hasAlpha() ? Image::transparent(w, h) : Image::opaque(w, h);
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = image.pixels() + size_t(y) * image.pitch();
    std::reverse_copy(in, in + w, out.pixels() + size_t(y) * out.pitch());
  }
  return out;
}

Image greyed(const Image& image) {
  const int w = image.width(), h = image.height();
  Image out = image.hasAlpha() ? Image::transparent(w, h) : Image::opaque(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = image.argb(x, y);
      const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Integer luma, then pulled down toward a dusk grey, so the loser sits back from the
      // winner's full colours but its outline still reads.
      const uint32_t luma = (r * 77 + g * 150 + b * 29) >> 8;
      const uint32_t v = 40 + luma * 150 / 255;
      out.setArgb(x, y, (p & 0xff000000u) | (v << 16) | (v << 8) | v);
    }
  return out;
}

Image cropped(const Image& image, const PixelRect& r) {
  Image out = image.hasAlpha() ? Image::transparent(r.w, r.h) : Image::opaque(r.w, r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x)
      if (containsPoint(boxOf(image), r.x + x, r.y + y)) out.setArgb(x, y, image.argb(r.x + x, r.y + y));
  return out;
}

void blit(const Image& src, Image& dst, int x, int y) {
  if (src.empty() || dst.empty()) return;
  const Clip c = clipTo(x, y, src.width(), src.height(), dst.width(), dst.height());
  if (c.empty()) return;
  const int n = c.x1 - c.x0, rows = c.y1 - c.y0;
  const uint32_t* from = src.pixels() + size_t(c.y0 - y) * src.pitch() + size_t(c.x0 - x);
  uint32_t* to = dst.pixels() + size_t(c.y0) * dst.pitch() + size_t(c.x0);
  const size_t fromPitch = size_t(src.pitch()), toPitch = size_t(dst.pitch());
  if (!src.hasAlpha() && !dst.hasAlpha()) {
    // Every frame's full-canvas picture: whole rows of both, one after the other, are one
    // block, and one large copy is much faster than a copy a row.
    if (fromPitch == size_t(n) && toPitch == size_t(n)) {
      std::memcpy(to, from, size_t(n) * size_t(rows) * 4);
      return;
    }
    for (int row = 0; row < rows; ++row, from += fromPitch, to += toPitch) std::memcpy(to, from, size_t(n) * 4);
    return;
  }
  for (int row = 0; row < rows; ++row, from += fromPitch, to += toPitch) {
    if (!src.hasAlpha()) {
      // Made opaque, whatever the source's unused top byte holds.
      for (int i = 0; i < n; ++i) to[i] = from[i] | opaqueAlpha;
    } else if (dst.hasAlpha()) {
      blendRow<true>(from, to, n);
    } else {
      blendRow<false>(from, to, n);
    }
  }
}

void fillRect(Image& target, const PixelRect& r, Rgb colour) {
  if (target.empty()) return;
  const Clip c = clipTo(r.x, r.y, r.w, r.h, target.width(), target.height());
  if (c.empty()) return;
  const uint32_t v = opaqueAlpha | uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
  for (int y = c.y0; y < c.y1; ++y) {
    uint32_t* row = target.pixels() + size_t(y) * target.pitch();
    std::fill(row + c.x0, row + c.x1, v);
  }
}
