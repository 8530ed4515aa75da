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

const uint32_t* rowOf(const SDL_Surface* s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
}
uint32_t* rowOf(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch);
}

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
void replicateRows(const SDL_Surface* c, SDL_Surface* t, int k, int ox, int oy, const SDL_Rect& a) {
  const int scale = K > 0 ? K : k;
  if constexpr (K == 1) {
    // A window exactly the canvas's size, sent whole, is one block copy.
    if (a.x == 0 && a.w == c->w && ox == 0 && c->pitch == t->pitch && c->pitch == c->w * 4) {
      std::memcpy(rowOf(t, oy + a.y), rowOf(c, a.y), size_t(a.h) * c->pitch);
      return;
    }
    for (int y = a.y; y < a.y + a.h; ++y) std::memcpy(rowOf(t, oy + y) + ox + a.x, rowOf(c, y) + a.x, size_t(a.w) * 4);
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
    const uint32_t* in = rowOf(c, y) + a.x;
    for (int r = 0; r < scale; ++r) out[r] = rowOf(t, oy + y * scale + r) + ox + a.x * scale;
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

// The part of the canvas that lands inside the target: all of it, unless the window is too
// small even for 1x.
SDL_Rect visibleCanvas(const SDL_Surface* c, const SDL_Surface* t, const Scaling& s) {
  return {0, 0, std::min(c->w, (t->w - s.offsetX) / s.scale), std::min(c->h, (t->h - s.offsetY) / s.scale)};
}

bool sameLayout(const SDL_Surface* a, const SDL_Surface* b) {
  return a->format->format == b->format->format && a->format->BytesPerPixel == 4;
}

}  // namespace

void replicate(const SDL_Surface* canvas, SDL_Surface* target, const Scaling& s, SDL_Rect area) {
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

void Presenter::drawAll(SDL_Surface* target) {
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));  // the bars
  const SDL_Surface* c = sent_.get();
  if (sameLayout(c, target)) {
    replicate(c, target, scaling_, {0, 0, c->w, c->h});
  } else {
    // A display of another pixel layout: slower, but the same picture.
    SDL_Rect dst{scaling_.offsetX, scaling_.offsetY, c->w * scaling_.scale, c->h * scaling_.scale};
    SDL_BlitScaled(sent_.get(), nullptr, target, &dst);
  }
  full_ = false;
  changedAll_ = true;
  changed_.clear();
}

void Presenter::present(const SDL_Surface* canvas, SDL_Surface* target) {
  const Scaling s = scalingFor(target->w, target->h, canvas->w, canvas->h);
  if (s != scaling_ || target->w != targetW_ || target->h != targetH_) full_ = true;
  scaling_ = s;
  targetW_ = target->w;
  targetH_ = target->h;
  SDL_Surface* sent = sent_.get();
  if (!sent || sent->w != canvas->w || sent->h != canvas->h || sent->format->format != canvas->format->format) {
    sent = SDL_CreateRGBSurfaceWithFormat(0, canvas->w, canvas->h, 32, canvas->format->format);
    if (!sent) throw std::runtime_error(std::string("cannot keep a copy of the canvas: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(sent, SDL_BLENDMODE_NONE);
    sent_.reset(sent);
    full_ = true;
  }
  const size_t rowBytes = size_t(canvas->w) * 4;
  if (full_ || !sameLayout(canvas, target)) {
    for (int y = 0; y < canvas->h; ++y) std::memcpy(rowOf(sent, y), rowOf(canvas, y), rowBytes);
    drawAll(target);
    return;
  }

  // Which blocks changed: most rows of a frame are untouched, so a whole-row compare skips
  // them before any block is looked at.
  const int blocksX = (canvas->w + block - 1) / block, blocksY = (canvas->h + block - 1) / block;
  std::vector<uint8_t> dirty(size_t(blocksX) * blocksY, 0);
  for (int y = 0; y < canvas->h; ++y) {
    const uint32_t *now = rowOf(canvas, y), *was = rowOf(sent, y);
    if (std::memcmp(now, was, rowBytes) == 0) continue;
    uint8_t* flags = &dirty[size_t(y / block) * blocksX];
    for (int bx = 0; bx < blocksX; ++bx) {
      if (flags[bx]) continue;
      const int x0 = bx * block, n = std::min(block, canvas->w - x0);
      if (std::memcmp(now + x0, was + x0, size_t(n) * 4) != 0) flags[bx] = 1;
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

  for (const SDL_Rect& a : areas) {
    for (int y = a.y; y < a.y + a.h; ++y) std::memcpy(rowOf(sent, y) + a.x, rowOf(canvas, y) + a.x, size_t(a.w) * 4);
    replicate(canvas, target, s, a);
    SDL_Rect onScreen{s.offsetX + a.x * s.scale, s.offsetY + a.y * s.scale, a.w * s.scale, a.h * s.scale};
    SDL_Rect whole{0, 0, target->w, target->h}, clipped;
    if (SDL_IntersectRect(&onScreen, &whole, &clipped)) changed_.push_back(clipped);
  }
  if (changed_.size() > maxRects) {
    changed_.clear();
    changedAll_ = true;
  }
}

void Presenter::redrawIfInvalid(SDL_Surface* target) {
  if (!full_ || !sent_) return;
  scaling_ = scalingFor(target->w, target->h, sent_->w, sent_->h);
  targetW_ = target->w;
  targetH_ = target->h;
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
