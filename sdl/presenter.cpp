#include "sdl/presenter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Changes are found and sent in blocks of this many canvas pixels a side: small enough that
// a fighter or a bullet costs a few blocks, large enough that a busy frame stays a few dozen
// rectangles for the X server.
constexpr int block = 16;
// Past this many rectangles one covering the whole window is cheaper to send.
constexpr size_t maxRects = 96;

#if defined(__SSE2__)
// Output pixel 4j + i of four widened input pixels is input pixel (4j + i) / K: each group of
// four output pixels is one shuffle of the four input pixels.
template <int K, int J>
constexpr int shuffleFor() {
  return ((4 * J + 0) / K) | ((4 * J + 1) / K) << 2 | ((4 * J + 2) / K) << 4 | ((4 * J + 3) / K) << 6;
}

// Stores the K shuffled groups into the first Rows window rows.
template <int K, int Rows, int... J>
inline void widenFour(__m128i four, uint32_t* const* rows, int at, std::integer_sequence<int, J...>) {
  (
      [&] {
        constexpr int order = shuffleFor<K, J>();  // named first: the intrinsic may be a macro
        const __m128i v = _mm_shuffle_epi32(four, order);
        for (int r = 0; r < Rows; ++r) _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[r] + at + 4 * J), v);
      }(),
      ...);
}
#endif

// Each canvas pixel of the area becomes a K x K block, written straight into all K window
// rows so that nothing written is read back. The scale is a template argument so that the
// shuffles and loops are fixed for the usual scales; K = 0 is any other scale.
template <int K>
void replicateRows(const PixelRows& c, const PixelRows& t, int k, int ox, int oy, const SDL_Rect& a) {
  const int scale = K > 0 ? K : k;
  if constexpr (K == 1) {
    // A window exactly the canvas's size, sent whole, is one block copy.
    if (a.x == 0 && a.w == c.w && ox == 0 && c.stride == t.stride && c.stride == c.w) {
      std::memcpy(t.row(oy + a.y), c.row(a.y), size_t(a.h) * c.stride * 4);
      return;
    }
    for (int y = a.y; y < a.y + a.h; ++y) std::memcpy(t.row(oy + y) + ox + a.x, c.row(y) + a.x, size_t(a.w) * 4);
    return;
  }
  // Up to 3x every window row is written straight from the shuffles; from 4x on, rows are
  // long enough that widening one and copying it down is kinder to the cache.
  constexpr bool direct = K == 2 || K == 3;
  const int written = direct ? scale : 1;
  uint32_t* rows[64];
  std::vector<uint32_t*> manyRows;  // only for scales beyond any real screen
  uint32_t** out = rows;
  if (scale > 64) {
    manyRows.resize(size_t(scale));
    out = manyRows.data();
  }
  for (int y = a.y; y < a.y + a.h; ++y) {
    const uint32_t* in = c.row(y) + a.x;
    for (int r = 0; r < scale; ++r) out[r] = t.row(oy + y * scale + r) + ox + a.x * scale;
    int x = 0;
#if defined(__SSE2__)
    if constexpr (K > 1) {
      for (; x + 4 <= a.w; x += 4)
        widenFour<K, direct ? K : 1>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), out, x * K,
                                     std::make_integer_sequence<int, K>{});
    }
#endif
    for (; x < a.w; ++x) {
      const uint32_t p = in[x];
      for (int r = 0; r < written; ++r)
        for (int j = 0; j < scale; ++j) out[r][x * scale + j] = p;
    }
    for (int r = written; r < scale; ++r) std::memcpy(out[r], out[0], size_t(a.w) * scale * 4);
  }
}


// The part of the canvas that lands inside the target at a whole scale: all of it, unless
// the window is too small even for 1x.
SDL_Rect visibleCanvas(const PixelRows& c, const PixelRows& t, const Scaling& s) {
  return {0, 0, std::min(c.w, (t.w - s.offsetX) / s.scale), std::min(c.h, (t.h - s.offsetY) / s.scale)};
}

bool sameLayout(uint32_t canvasFormat, const SDL_Surface* target) {
  return canvasFormat == target->format->format && target->format->BytesPerPixel == 4;
}

void fillBlack(const PixelRows& t, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t.w);
  y1 = std::min(y1, t.h);
  if (x0 >= x1) return;
  for (int y = y0; y < y1; ++y) std::memset(t.row(y) + x0, 0, size_t(x1 - x0) * 4);
}

// The bars: everything around the scaled canvas.
void drawBars(const PixelRows& t, const Scaling& s) {
  const int x0 = s.offsetX, y0 = s.offsetY, x1 = s.offsetX + s.width, y1 = s.offsetY + s.height;
  fillBlack(t, 0, 0, t.w, y0);
  fillBlack(t, 0, y1, t.w, t.h);
  fillBlack(t, 0, y0, x0, y1);
  fillBlack(t, x1, y0, t.w, y1);
}

// Fill at a whole scale is the sharp picture, bit for bit: the replication draws it faster.
bool blends(const Scaling& s, int cw, int ch) {
  return s.mode == ScalingMode::Fill && (s.width != cw * s.scale || s.height != ch * s.scale);
}

}  // namespace

PixelRows pixelRows(const SDL_Surface* s) {
  return {static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
}

void replicate(const PixelRows& canvas, const PixelRows& target, const Scaling& s, SDL_Rect area) {
  SDL_Rect visible = visibleCanvas(canvas, target, s), a;
  if (!SDL_IntersectRect(&area, &visible, &a)) return;
  switch (s.scale) {
    case 1: replicateRows<1>(canvas, target, 1, s.offsetX, s.offsetY, a); break;
    case 2: replicateRows<2>(canvas, target, 2, s.offsetX, s.offsetY, a); break;
    case 3: replicateRows<3>(canvas, target, 3, s.offsetX, s.offsetY, a); break;
    case 4: replicateRows<4>(canvas, target, 4, s.offsetX, s.offsetY, a); break;
    case 5: replicateRows<5>(canvas, target, 5, s.offsetX, s.offsetY, a); break;
    case 6: replicateRows<6>(canvas, target, 6, s.offsetX, s.offsetY, a); break;
    case 7: replicateRows<7>(canvas, target, 7, s.offsetX, s.offsetY, a); break;
    case 8: replicateRows<8>(canvas, target, 8, s.offsetX, s.offsetY, a); break;
    default: replicateRows<0>(canvas, target, s.scale, s.offsetX, s.offsetY, a); break;
  }
}

void replicate(const SDL_Surface* canvas, SDL_Surface* target, const Scaling& s, SDL_Rect area) {
  replicate(pixelRows(canvas), pixelRows(target), s, area);
}

void drawScaled(const PixelRows& canvas, const PixelRows& target, const Scaling& s, Fill& fill) {
  drawBars(target, s);
  if (blends(s, canvas.w, canvas.h)) {
    fill.prepare(canvas.w, canvas.h, s);
    fill.draw(canvas, target, fill.whole());
  } else {
    replicate(canvas, target, s, {0, 0, canvas.w, canvas.h});
  }
}

void Presenter::setMode(ScalingMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  full_ = true;
}

void Presenter::fitTo(const SDL_Surface* target, int canvasW, int canvasH) {
  const Scaling s = scalingFor(mode_, target->w, target->h, canvasW, canvasH);
  if (s != scaling_ || target->w != targetW_ || target->h != targetH_) full_ = true;
  scaling_ = s;
  targetW_ = target->w;
  targetH_ = target->h;
  if (blends(s, canvasW, canvasH)) fill_.prepare(canvasW, canvasH, s);
}

void Presenter::drawAll(SDL_Surface* target) {
  const PixelRows sent{sent_.data(), sentW_, sentH_, sentW_};
  if (sameLayout(sentFormat_, target)) {
    drawScaled(sent, pixelRows(target), scaling_, fill_);
  } else {
    // A display of another pixel layout: drawn in the canvas's layout first, then converted
    // by SDL. Slower, but the same picture.
    scratch_.assign(size_t(target->w) * target->h, 0);
    drawScaled(sent, {scratch_.data(), target->w, target->h, target->w}, scaling_, fill_);
    SDL_Surface* wrapped =
        SDL_CreateRGBSurfaceWithFormatFrom(scratch_.data(), target->w, target->h, 32, target->w * 4, sentFormat_);
    if (wrapped) {
      SDL_SetSurfaceBlendMode(wrapped, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(wrapped, nullptr, target, nullptr);
      SDL_FreeSurface(wrapped);
    }
  }
  full_ = false;
  changedAll_ = true;
  changed_.clear();
}

void Presenter::drawArea(const PixelRows& canvas, const PixelRows& target, const SDL_Rect& a) {
  const Scaling& s = scaling_;
  SDL_Rect onScreen;
  if (blends(s, canvas.w, canvas.h)) {
    // The blended edges around the area change with it.
    const FillArea r = fill_.reach(a.x, a.y, a.x + a.w, a.y + a.h);
    fill_.draw(canvas, target, r);
    onScreen = {s.offsetX + r.x0, s.offsetY + r.y0, r.x1 - r.x0, r.y1 - r.y0};
  } else {
    replicate(canvas, target, s, a);
    onScreen = {s.offsetX + a.x * s.scale, s.offsetY + a.y * s.scale, a.w * s.scale, a.h * s.scale};
  }
  SDL_Rect whole{0, 0, target.w, target.h}, clipped;
  if (SDL_IntersectRect(&onScreen, &whole, &clipped)) changed_.push_back(clipped);
}

void Presenter::present(const SDL_Surface* canvas, SDL_Surface* target) {
  fitTo(target, canvas->w, canvas->h);
  if (sentW_ != canvas->w || sentH_ != canvas->h || sentFormat_ != canvas->format->format) {
    sent_.assign(size_t(canvas->w) * canvas->h, 0);
    sentW_ = canvas->w;
    sentH_ = canvas->h;
    sentFormat_ = canvas->format->format;
    full_ = true;
  }
  const PixelRows now = pixelRows(canvas), was{sent_.data(), sentW_, sentH_, sentW_};
  const size_t rowBytes = size_t(canvas->w) * 4;
  signs_.resize(size_t(canvas->h) * 8);
  signsNow_.resize(size_t(canvas->h) * 8);
  if (full_ || !sameLayout(sentFormat_, target)) {
    for (int y = 0; y < canvas->h; ++y) std::memcpy(was.row(y), now.row(y), rowBytes);
    signed_ = signRows(was, signs_.data());
    drawAll(target);
    return;
  }

  // Which blocks changed: most rows of a frame are untouched, so a whole-row test skips them
  // before any block is looked at. Where the processor can, that test compares the rows'
  // signatures, which reads the canvas once instead of it and its copy; the copy, read only
  // for rows that changed, stays for the blocks and for redrawing a resized window.
  if (!signed_) signed_ = signRows(was, signs_.data());
  const bool bySignature = signed_ && signRows(now, signsNow_.data());
  if (!bySignature) signed_ = false;
  const int blocksX = (canvas->w + block - 1) / block, blocksY = (canvas->h + block - 1) / block;
  std::vector<uint8_t> dirty(size_t(blocksX) * blocksY, 0);
  for (int y = 0; y < canvas->h; ++y) {
    const uint32_t *n = now.row(y), *w = was.row(y);
    if (bySignature ? std::memcmp(&signsNow_[size_t(y) * 8], &signs_[size_t(y) * 8], 64) == 0
                    : std::memcmp(n, w, rowBytes) == 0)
      continue;
    uint8_t* flags = &dirty[size_t(y / block) * blocksX];
    for (int bx = 0; bx < blocksX; ++bx) {
      if (flags[bx]) continue;
      const int x0 = bx * block, len = std::min(block, canvas->w - x0);
      if (std::memcmp(n + x0, w + x0, size_t(len) * 4) != 0) flags[bx] = 1;
    }
  }

  // Runs of changed blocks along each band of blocks, joined with the run just above when
  // it spans the same columns, become the rectangles to draw and send.
  std::vector<SDL_Rect> areas;
  std::vector<size_t> above;  // indices into areas of the previous band's runs
  for (int by = 0; by < blocksY; ++by) {
    std::vector<size_t> here;
    const int y0 = by * block, h = std::min(block, canvas->h - y0);
    for (int bx = 0; bx < blocksX;) {
      if (!dirty[size_t(by) * blocksX + bx]) {
        ++bx;
        continue;
      }
      int end = bx;
      while (end < blocksX && dirty[size_t(by) * blocksX + end]) ++end;
      const int x0 = bx * block, w = std::min(end * block, canvas->w) - x0;
      auto joined = std::find_if(above.begin(), above.end(), [&](size_t i) { return areas[i].x == x0 && areas[i].w == w; });
      if (joined != above.end()) {
        areas[*joined].h += h;
        here.push_back(*joined);
      } else {
        areas.push_back({x0, y0, w, h});
        here.push_back(areas.size() - 1);
      }
      bx = end;
    }
    above = std::move(here);
  }

  if (bySignature) signs_.swap(signsNow_);  // the copy is the canvas again once the areas are in
  const PixelRows screen = pixelRows(target);
  for (const SDL_Rect& a : areas) {
    for (int y = a.y; y < a.y + a.h; ++y) std::memcpy(was.row(y) + a.x, now.row(y) + a.x, size_t(a.w) * 4);
    drawArea(now, screen, a);
  }
  if (changed_.size() > maxRects) {
    changed_.clear();
    changedAll_ = true;
  }
}

void Presenter::redrawIfInvalid(SDL_Surface* target) {
  if (!full_ || sent_.empty()) return;
  fitTo(target, sentW_, sentH_);
  drawAll(target);
}

std::vector<SDL_Rect> Presenter::takeChanged() {
  std::vector<SDL_Rect> out;
  if (changedAll_) {
    out.push_back({0, 0, targetW_, targetH_});
  } else {
    out.swap(changed_);
  }
  changed_.clear();
  changedAll_ = false;
  return out;
}
