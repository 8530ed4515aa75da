#include "sdl/fill.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PEBBLECLASH_X86 1
#endif

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Each byte: (p * (256 - w) + q * w + 128) >> 8, two bytes at a time in 16-bit lanes, which
// never carry into each other since the sum stays below 65536.
// Only the x86 kernels use it whole; elsewhere (arm64, wasm) the byte loops do the same.
[[maybe_unused]] inline uint32_t blend(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = ((p & 0x00ff00ffu) * v + (q & 0x00ff00ffu) * w + 0x00800080u) >> 8;
  const uint32_t ag = (((p >> 8) & 0x00ff00ffu) * v + ((q >> 8) & 0x00ff00ffu) * w + 0x00800080u) >> 8;
  return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

std::optional<FillKernel> chosenKernel;  // none: the fastest this processor runs

// What the kernels read besides the canvas row, and where they put it together.
//
// The portable kernel and AVX-512 put a canvas row in `lo` and its blended edges in `mid`,
// `midAt` pixels further on in the same buffer, so that every screen pixel is one load:
// lo[flatIndex[i]]. AVX2 puts them side by side instead, canvas pixel j at pairs[2j] and its
// blended right-hand edge at pairs[2j + 1], so that eight screen pixels, which cover only a
// few canvas pixels, are one permute of eight (or sixteen) neighbours in that row.
struct Tables {
  int canvasW;
  const uint16_t* edge;     // per canvas column, the share of its right-hand neighbour
  const uint16_t* edgeHalves;  // the same for each half of each pixel of the row
  const int32_t* flatIndex;  // per screen column, where in lo it reads
  uint32_t* lo;
  uint32_t* mid;
  uint32_t* lo2;  // a second canvas row's lo, its edges as far on from it as mid is from lo
  // AVX-512, as its 16-bit lanes see the edges (w << 7, two lanes a pixel).
  const int16_t* edgeLanes;
  // AVX2: the edges' weights as blendSigned takes them, 64 bytes for each eight canvas
  // columns from column 0; for eight screen columns from any column i, the first one's
  // place in the paired row (pairStart[i]) and each one's place from there, in the table
  // of i's column mod 8 (pairIndex8[i & 7], at i & ~7); pairIndex is every column's place.
  int width;  // screen columns
  const uint8_t* pairWeights;
  const int32_t* pairStart;
  const int32_t* const* pairIndex8;
  const int32_t* pairIndex;
  uint32_t* pairs;
  uint32_t* pairs2;  // the second canvas row's, where two bands are drawn in one loop
  // AVX-512: for sixteen screen columns at a time from column 0, the first one's canvas
  // column, and each one's place among the sixteen canvas pixels from there, plus 16 where
  // it takes the blended edge.
  const int32_t* groupBase;
  const int32_t* groupIndex;
};

// The screen rows one canvas row is drawn into, each given from the area's first column:
// the plain rows of its block (at least one: a spare row where none of them is drawn), and
// where asked, the row between it and the canvas row above, whose across is in `prev`.
struct Band {
  uint32_t* const* outs;
  int nOuts;
  uint32_t* between;  // none: no row between is drawn with this one
  const uint32_t* prev;
  uint32_t wy;
};

// ---- The portable kernels -----------------------------------------------------------------

// Plain loops that compilers turn into vector code on any processor. Each byte is
// (p * (256 - w) + q * w + 128) >> 8, below 65536, so two bytes side by side in a 16-bit
// lane are blended in that lane's own arithmetic, which wraps where the bytes' sums never
// reach: the low byte's sum shifted down, the high byte's with its low byte cleared. Which
// of the two is which in memory does not matter: both take the same weight. Runs of a
// fixed length let compilers do so without a scalar loop or alias checks to fall back on;
// the rows are pixels, read as lanes through a type that may alias them (GCC and Clang
// both have it).
constexpr size_t laneRun = 32, byteRun = 2 * laneRun;
typedef uint16_t __attribute__((may_alias)) Lane;

inline uint16_t blendLane(uint16_t p, uint16_t q, uint16_t v, uint16_t w) {
  const uint16_t low = uint16_t(uint16_t(uint16_t((p & 0xff) * v) + uint16_t((q & 0xff) * w)) + 128u) >> 8;
  const uint16_t high = uint16_t(uint16_t(uint16_t((p >> 8) * v) + uint16_t((q >> 8) * w)) + 128u) & 0xff00u;
  return uint16_t(low | high);
}

inline uint8_t blendByte(uint32_t p, uint32_t q, uint32_t w) { return uint8_t((p * (256 - w) + q * w + 128) >> 8); }

// o = blend(a, b, w) over n bytes. A run that does not fit whole is the last whole run's
// length back from the end, over bytes already blended: o is none of the inputs, so they
// are blended again to the same values, and no byte is left to a loop compilers keep scalar.
void blendBytes(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict o, size_t n,
                uint32_t w) {
  const uint16_t lw = uint16_t(w), lv = uint16_t(256 - w);
  if (n < byteRun) {
    for (size_t i = 0; i < n; ++i) o[i] = blendByte(a[i], b[i], w);
    return;
  }
  for (size_t i = 0;; i += byteRun) {
    if (i + byteRun > n) i = n - byteRun;
    const Lane* __restrict p = reinterpret_cast<const Lane*>(a + i);
    const Lane* __restrict q = reinterpret_cast<const Lane*>(b + i);
    Lane* __restrict r = reinterpret_cast<Lane*>(o + i);
#pragma GCC unroll 4
    for (size_t c = 0; c < laneRun; ++c) r[c] = blendLane(p[c], q[c], lv, lw);
    if (i + byteRun == n) break;
  }
}

// mid = blend(lo, the pixel after lo, w) over n bytes, each pixel with its own weight: w
// holds it for each 16-bit lane, two lanes a pixel. The last run as blendBytes takes it.
void edgeBytes(const uint8_t* __restrict lo, const uint16_t* __restrict w, uint8_t* __restrict mid, size_t n) {
  if (n < byteRun) {
    for (size_t i = 0; i < n; ++i) mid[i] = blendByte(lo[i], lo[i + 4], w[i / 2]);
    return;
  }
  for (size_t i = 0;; i += byteRun) {
    if (i + byteRun > n) i = n - byteRun;
    const Lane* __restrict p = reinterpret_cast<const Lane*>(lo + i);
    const Lane* __restrict q = reinterpret_cast<const Lane*>(lo + i + 4);
    Lane* __restrict r = reinterpret_cast<Lane*>(mid + i);
    const uint16_t* __restrict lw = w + i / 2;
#pragma GCC unroll 4
    for (size_t c = 0; c < laneRun; ++c) r[c] = blendLane(p[c], q[c], uint16_t(256 - lw[c]), lw[c]);
    if (i + byteRun == n) break;
  }
}

// to[i] = from[index[i]] for i in [0, n), four pixels a store: the stores bound this loop.
void gatherPixels(const uint32_t* __restrict from, const int32_t* __restrict index, uint32_t* __restrict to, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint32_t four[4] = {from[index[i]], from[index[i + 1]], from[index[i + 2]], from[index[i + 3]]};
    std::memcpy(to + i, four, sizeof four);
  }
  for (; i < n; ++i) to[i] = from[index[i]];
}

void blendRowsPortable(const uint32_t* p, const uint32_t* q, uint32_t* out, int n, uint32_t w) {
  blendBytes(reinterpret_cast<const uint8_t*>(p), reinterpret_cast<const uint8_t*>(q), reinterpret_cast<uint8_t*>(out),
             size_t(n) * 4, w);
}

// mid[j] = blend(row[j], row[j + 1], edge[j]) for j in [j0, j1), mid as far on from lo as
// t.mid is from t.lo: from the canvas row rather than from lo, whose bytes the copy has only
// just stored.
void edgesPortable(const uint32_t* row, uint32_t* lo, const Tables& t, int j0, int j1) {
  if (j0 >= j1) return;
  edgeBytes(reinterpret_cast<const uint8_t*>(row + j0), t.edgeHalves + size_t(j0) * 2,
            reinterpret_cast<uint8_t*>(lo + (t.mid - t.lo) + j0), size_t(j1 - j0) * 4);
}

// out[i - i0] = lo[flatIndex[i]] for i in [i0, i1): lo and mid as they are.
void gatherPortable(const Tables& t, uint32_t* out, int i0, int i1) {
  gatherPixels(t.lo, t.flatIndex + i0, out, i1 - i0);
}

// Canvas row `row` across the screen columns [i0, i1), which read its columns [j0, j1).
void acrossPortable(const uint32_t* row, const Tables& t, uint32_t* out, int i0, int i1, int j0, int j1) {
  std::memcpy(t.lo + j0, row + j0, size_t(j1 - j0) * 4);
  edgesPortable(row, t.lo, t, j0, j1 - 1);
  gatherPortable(t, out, i0, i1);
}

// Four pixels as one vector, and the same sixteen bytes as eight 16-bit lanes: GCC's and
// Clang's vector types, which every target they build for has registers for (NEON on
// arm64, SSE2 on x86-64) and which they split into words where it has none.
typedef uint32_t Pixels4 __attribute__((vector_size(16)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

inline Pixels4 loadPixels(const uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void storePixels(uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// blendLane on eight lanes at once.
inline Pixels4 blendPixels(Pixels4 a, Pixels4 b, uint16_t v, uint16_t w) {
  const Lanes8 p = Lanes8(a), q = Lanes8(b);
  const Lanes8 low = Lanes8((p & 0xff) * v + (q & 0xff) * w + 128) >> 8;
  const Lanes8 high = Lanes8((p >> 8) * v + (q >> 8) * w + 128) & 0xff00;
  return Pixels4(low | high);
}

inline uint32_t blendPixel(uint32_t p, uint32_t q, uint32_t w) {
  uint32_t out = 0;
  for (int b = 0; b < 32; b += 8) out |= uint32_t(blendByte((p >> b) & 255, (q >> b) & 255, w)) << b;
  return out;
}

// The whole band of canvas row `row`: gathered into its first plain rows at once (up to
// three stores of each four pixels gathered), and blended there with the row above into the
// row between, while the four are still in a register: the gather waits on its loads and
// the blend on its arithmetic, so in one loop each runs in the other's shadow. The rest of
// the plain rows are copies.
template <int stores, bool between>
void gatherInto(const uint32_t* __restrict from, const int32_t* __restrict index, const Band& b, int n) {
  uint32_t* __restrict o0 = b.outs[0];
  uint32_t* __restrict o1 = stores > 1 ? b.outs[1] : nullptr;
  uint32_t* __restrict o2 = stores > 2 ? b.outs[2] : nullptr;
  uint32_t* __restrict mixed = b.between;
  const uint32_t* __restrict above = b.prev;
  const uint16_t w = uint16_t(b.wy), v = uint16_t(256 - b.wy);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const Pixels4 four = {from[index[i]], from[index[i + 1]], from[index[i + 2]], from[index[i + 3]]};
    storePixels(o0 + i, four);
    if constexpr (stores > 1) storePixels(o1 + i, four);
    if constexpr (stores > 2) storePixels(o2 + i, four);
    if constexpr (between) storePixels(mixed + i, blendPixels(loadPixels(above + i), four, v, w));
  }
  for (; i < n; ++i) {
    const uint32_t p = from[index[i]];
    o0[i] = p;
    if constexpr (stores > 1) o1[i] = p;
    if constexpr (stores > 2) o2[i] = p;
    if constexpr (between) mixed[i] = blendPixel(above[i], p, w);
  }
}

template <bool between>
void gatherBand(const uint32_t* from, const int32_t* index, const Band& b, int n) {
  if (b.nOuts == 1)
    gatherInto<1, between>(from, index, b, n);
  else if (b.nOuts == 2)
    gatherInto<2, between>(from, index, b, n);
  else
    gatherInto<3, between>(from, index, b, n);
}

void bandPortable(const uint32_t* row, const Tables& t, const Band& b, int i0, int i1, int j0, int j1) {
  std::memcpy(t.lo + j0, row + j0, size_t(j1 - j0) * 4);
  edgesPortable(row, t.lo, t, j0, j1 - 1);
  const int n = i1 - i0;
  if (b.between)
    gatherBand<true>(t.lo, t.flatIndex + i0, b, n);
  else
    gatherBand<false>(t.lo, t.flatIndex + i0, b, n);
  for (int r = 3; r < b.nOuts; ++r) std::memcpy(b.outs[r], b.outs[0], size_t(n) * 4);
}

// Two bands of consecutive canvas rows, both with a row between, in one loop: the second's
// row between blends the first's four pixels and its own, both still in registers, and the
// two gathers share their index loads.
template <int storesA, int storesB>
void pairSteps(const Tables& t, const Band& a, const Band& b, int i0, int n) {
  const uint32_t* __restrict fromA = t.lo;
  const uint32_t* __restrict fromB = t.lo2;
  const int32_t* __restrict index = t.flatIndex + i0;
  uint32_t* __restrict a0 = a.outs[0];
  uint32_t* __restrict a1 = storesA > 1 ? a.outs[1] : nullptr;
  uint32_t* __restrict a2 = storesA > 2 ? a.outs[2] : nullptr;
  uint32_t* __restrict b0 = b.outs[0];
  uint32_t* __restrict b1 = storesB > 1 ? b.outs[1] : nullptr;
  uint32_t* __restrict b2 = storesB > 2 ? b.outs[2] : nullptr;
  uint32_t* __restrict mixedA = a.between;
  uint32_t* __restrict mixedB = b.between;
  const uint32_t* __restrict above = a.prev;
  const uint16_t wA = uint16_t(a.wy), vA = uint16_t(256 - a.wy), wB = uint16_t(b.wy), vB = uint16_t(256 - b.wy);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const int32_t k0 = index[i], k1 = index[i + 1], k2 = index[i + 2], k3 = index[i + 3];
    const Pixels4 fourA = {fromA[k0], fromA[k1], fromA[k2], fromA[k3]};
    const Pixels4 fourB = {fromB[k0], fromB[k1], fromB[k2], fromB[k3]};
    storePixels(a0 + i, fourA);
    if constexpr (storesA > 1) storePixels(a1 + i, fourA);
    if constexpr (storesA > 2) storePixels(a2 + i, fourA);
    storePixels(mixedA + i, blendPixels(loadPixels(above + i), fourA, vA, wA));
    storePixels(b0 + i, fourB);
    if constexpr (storesB > 1) storePixels(b1 + i, fourB);
    if constexpr (storesB > 2) storePixels(b2 + i, fourB);
    storePixels(mixedB + i, blendPixels(fourA, fourB, vB, wB));
  }
  for (; i < n; ++i) {
    const uint32_t p = fromA[index[i]], q = fromB[index[i]];
    a0[i] = p;
    if constexpr (storesA > 1) a1[i] = p;
    if constexpr (storesA > 2) a2[i] = p;
    b0[i] = q;
    if constexpr (storesB > 1) b1[i] = q;
    if constexpr (storesB > 2) b2[i] = q;
    mixedA[i] = blendPixel(above[i], p, wA);
    mixedB[i] = blendPixel(p, q, wB);
  }
}

void pairPortable(const uint32_t* rowA, const uint32_t* rowB, const Tables& t, const Band& a, const Band& b, int i0,
                  int i1, int j0, int j1) {
  std::memcpy(t.lo + j0, rowA + j0, size_t(j1 - j0) * 4);
  std::memcpy(t.lo2 + j0, rowB + j0, size_t(j1 - j0) * 4);
  edgesPortable(rowA, t.lo, t, j0, j1 - 1);
  edgesPortable(rowB, t.lo2, t, j0, j1 - 1);
  const int n = i1 - i0;
  static constexpr void (*steps[3][3])(const Tables&, const Band&, const Band&, int, int) = {
      {pairSteps<1, 1>, pairSteps<1, 2>, pairSteps<1, 3>},
      {pairSteps<2, 1>, pairSteps<2, 2>, pairSteps<2, 3>},
      {pairSteps<3, 1>, pairSteps<3, 2>, pairSteps<3, 3>}};
  steps[std::min(a.nOuts, 3) - 1][std::min(b.nOuts, 3) - 1](t, a, b, i0, n);
  for (int r = 3; r < a.nOuts; ++r) std::memcpy(a.outs[r], a.outs[0], size_t(n) * 4);
  for (int r = 3; r < b.nOuts; ++r) std::memcpy(b.outs[r], b.outs[0], size_t(n) * 4);
}

#if defined(PEBBLECLASH_X86)

// The same blend on whole vectors of pixels without widening them: the even bytes and the
// odd bytes of each 16-bit lane are blended apart, as p + (((q - p) * w + 128) >> 8),
// which is what blend computes and what mulhrs gives in one step as
// ((q - p) * (w << 7) + 2^14) >> 15; each lane's weight is its pixel's, times 128.

// ---- AVX2: eight pixels a step --------------------------------------------------------------

__attribute__((target("avx2"))) inline __m256i blendVectors(__m256i p, __m256i q, __m256i w7) {
  const __m256i low = _mm256_set1_epi16(0x00ff);
  const __m256i pe = _mm256_and_si256(p, low), qe = _mm256_and_si256(q, low);
  const __m256i po = _mm256_srli_epi16(p, 8), qo = _mm256_srli_epi16(q, 8);
  const __m256i even = _mm256_add_epi16(pe, _mm256_mulhrs_epi16(_mm256_sub_epi16(qe, pe), w7));
  const __m256i odd = _mm256_add_epi16(po, _mm256_mulhrs_epi16(_mm256_sub_epi16(qo, po), w7));
  return _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
}

__attribute__((target("avx2"))) inline __m256i load8(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline void store8(void* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) void blendRowsAvx2(const uint32_t* p, const uint32_t* q, uint32_t* out, int n,
                                                   uint32_t w) {
  const __m256i w7 = _mm256_set1_epi16(int16_t(w << 7));
  int j = 0;
  for (; j + 16 <= n; j += 16) {
    store8(out + j, blendVectors(load8(p + j), load8(q + j), w7));
    store8(out + j + 8, blendVectors(load8(p + j + 8), load8(q + j + 8), w7));
  }
  for (; j + 8 <= n; j += 8) store8(out + j, blendVectors(load8(p + j), load8(q + j), w7));
  if (j < n) blendRowsPortable(p + j, q + j, out + j, n - j, w);
}

// The blend again, in the fewest steps AVX2 has for it. With the pixels' bytes taken as
// signed (each less 128, which flipping its top bit gives) and interleaved p, q, maddubs
// multiplies them by the unsigned weights 256 - w and w and adds each pair:
// (256 - w) * p + w * q - 32768, which always fits 16 bits; mulhrs by 128 rounds it down
// to a byte as blend does, ((s + 128) >> 8), still less 128, and flipping the top bits of
// the packed bytes gives the blend. `weights` holds 256 - w and w for each pair of bytes of
// the pixels that unpacklo (lo) and unpackhi (hi) put side by side; a weight of 0, whose
// 256 does not fit a byte, takes 128 and 128 (nothing reads those pixels).
__attribute__((target("avx2"))) inline __m256i blendSigned(__m256i p, __m256i q, __m256i weightsLo,
                                                            __m256i weightsHi) {
  const __m256i top = _mm256_set1_epi8(char(0x80)), half = _mm256_set1_epi16(128);
  p = _mm256_xor_si256(p, top);
  q = _mm256_xor_si256(q, top);
  const __m256i lo = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(weightsLo, _mm256_unpacklo_epi8(p, q)), half);
  const __m256i hi = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(weightsHi, _mm256_unpackhi_epi8(p, q)), half);
  return _mm256_xor_si256(_mm256_packs_epi16(lo, hi), top);
}

// 256 - w and w, as blendSigned takes them, for every pair of bytes.
__attribute__((target("avx2"))) inline __m256i uniformWeights(uint32_t w) {
  return _mm256_set1_epi16(int16_t(uint16_t(256 - w) | uint16_t(w << 8)));
}

// Eight canvas pixels and their blended right-hand edges, interleaved into sixteen places
// of the paired row; `next` is each pixel's right-hand neighbour.
__attribute__((target("avx2"))) inline void pairEight(__m256i here, __m256i next, const uint8_t* weights,
                                                      uint32_t* to) {
  const __m256i mid = blendSigned(here, next, _mm256_load_si256(reinterpret_cast<const __m256i*>(weights)),
                                  _mm256_load_si256(reinterpret_cast<const __m256i*>(weights + 32)));
  const __m256i a = _mm256_unpacklo_epi32(here, mid), b = _mm256_unpackhi_epi32(here, mid);
  store8(to, _mm256_permute2x128_si256(a, b, 0x20));
  store8(to + 8, _mm256_permute2x128_si256(a, b, 0x31));
}

// The paired row for canvas columns [j0, j1), and perhaps a few either side: eight canvas
// pixels a step from a multiple of eight, the last whole eight of the row with its own
// pixels shifted for neighbours (the last has none), and what is left one at a time.
__attribute__((target("avx2"))) void pairsAvx2(const uint32_t* row, const Tables& t, int j0, int j1,
                                               uint32_t* const pairs) {
  const uint8_t* const weights = t.pairWeights;
  const int width = t.canvasW;
  int j = j0 & ~7;
  for (; j < j1 && j + 8 < width; j += 8) pairEight(load8(row + j), load8(row + j + 1), weights + 8 * j, pairs + 2 * j);
  if (j < j1 && j + 8 == width) {
    const __m256i here = load8(row + j);
    pairEight(here, _mm256_permutevar8x32_epi32(here, _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 7)), weights + 8 * j,
              pairs + 2 * j);
    j += 8;
  }
  for (j = std::max(j, j0); j < j1; ++j) {
    pairs[2 * j] = row[j];
    pairs[2 * j + 1] = j + 1 < width ? blend(row[j], row[j + 1], t.edge[j]) : row[j];
  }
}

// Eight screen columns reach across at most eight places of the paired row (or sixteen
// when `wide`, at scales below about 2.3x; kernelsFor checks), so each step of the band's
// gather below is one load and one permute (or two of each and a pick).
template <bool wide>
__attribute__((target("avx2"), always_inline)) inline __m256i gatherEight(const uint32_t* from, __m256i index) {
  const __m256i v = _mm256_permutevar8x32_epi32(load8(from), index);
  if constexpr (!wide) return v;
  const __m256i upper = _mm256_permutevar8x32_epi32(load8(from + 8), index);
  return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(v), _mm256_castsi256_ps(upper),
                                              _mm256_castsi256_ps(_mm256_slli_epi32(index, 28))));
}

// One step of a band: eight screen columns gathered from the paired row, stored into the
// first `stores` plain rows and blended with the row above into the row between.
template <bool wide, bool blends, int stores>
__attribute__((target("avx2"), always_inline)) inline void bandStep(const uint32_t* from, __m256i index,
                                                                    uint32_t* const* to, const uint32_t* prev,
                                                                    uint32_t* between, __m256i wy, ptrdiff_t i) {
  const __m256i v = gatherEight<wide>(from, index);
  store8(to[0] + i, v);
  if constexpr (stores > 1) store8(to[1] + i, v);
  if constexpr (stores > 2) store8(to[2] + i, v);
  if constexpr (blends) store8(between + i, blendSigned(load8(prev + i), v, wy, wy));
}

// One canvas row's band of screen rows at once: the row across into the first `stores` plain
// rows of its block, and the row above it blended with this one into the screen row between
// them, each eight pixels stored from the register they were gathered in, so that no
// screen row is read back but the one above for the blend. Eight columns a step, on the
// columns `grid` mod 8, where the rows' steps start on 32 bytes; the eight from the first
// column and the eight that end the band are stored as they fall, over the steps beside
// them, and a band narrower than eight goes a pixel at a time. (Everything the loop reads
// is in locals: its stores could alias any pointer it would otherwise reload. No lambda
// holds vector code: it would not take this function's target.)
template <bool wide, bool blends, int stores>
__attribute__((target("avx2"))) void bandGatherAvx2(const Tables& t, const Band& b, int i0, int i1, int grid) {
  const uint32_t* const pairs = t.pairs;
  const int32_t *const start = t.pairStart, *const index = t.pairIndex8[grid], *const at = t.pairIndex;
  // Outputs are given from column i0.
  uint32_t* const to[3] = {b.outs[0] - i0, stores > 1 ? b.outs[1] - i0 : nullptr, stores > 2 ? b.outs[2] - i0 : nullptr};
  const uint32_t* const prev = blends ? b.prev - i0 : nullptr;
  uint32_t* const between = blends ? b.between - i0 : nullptr;
  const __m256i wy = uniformWeights(b.wy);
  auto one = [&](int i) {
    const uint32_t v = pairs[at[i]];
    for (int r = 0; r < stores; ++r) to[r][i] = v;
    if constexpr (blends) between[i] = blend(prev[i], v, b.wy);
  };
  if (i1 - i0 < 8) {
    for (int i = i0; i < i1; ++i) one(i);
    return;
  }
  int i = i0 + ((grid - i0) & 7);
  if (i != i0)
    bandStep<wide, blends, stores>(
        pairs + start[i0], _mm256_load_si256(reinterpret_cast<const __m256i*>(t.pairIndex8[i0 & 7] + (i0 & ~7))), to,
        prev, between, wy, i0);
  for (; i + 16 <= i1; i += 16) {
    const __m256i ia = _mm256_load_si256(reinterpret_cast<const __m256i*>(index + (i & ~7)));
    const __m256i ib = _mm256_load_si256(reinterpret_cast<const __m256i*>(index + (i & ~7) + 8));
    const uint32_t* fa = pairs + start[i];
    const uint32_t* fb = pairs + start[i + 8];
    bandStep<wide, blends, stores>(fa, ia, to, prev, between, wy, i);
    bandStep<wide, blends, stores>(fb, ib, to, prev, between, wy, i + 8);
  }
  for (; i + 8 <= i1; i += 8)
    bandStep<wide, blends, stores>(pairs + start[i],
                                   _mm256_load_si256(reinterpret_cast<const __m256i*>(index + (i & ~7))), to, prev,
                                   between, wy, i);
  if (i < i1) {
    const int last = i1 - 8;
    bandStep<wide, blends, stores>(
        pairs + start[last], _mm256_load_si256(reinterpret_cast<const __m256i*>(t.pairIndex8[last & 7] + (last & ~7))),
        to, prev, between, wy, last);
  }
}

template <bool wide, bool blends>
__attribute__((target("avx2"))) void bandStoresAvx2(const Tables& t, const Band& b, int i0, int i1, int grid) {
  if (b.nOuts == 1)
    bandGatherAvx2<wide, blends, 1>(t, b, i0, i1, grid);
  else if (b.nOuts == 2)
    bandGatherAvx2<wide, blends, 2>(t, b, i0, i1, grid);
  else
    bandGatherAvx2<wide, blends, 3>(t, b, i0, i1, grid);
  for (int r = 3; r < b.nOuts; ++r) std::memcpy(b.outs[r], b.outs[0], size_t(i1 - i0) * 4);
}

// A store that crosses a cache line costs two, and the window's rows start wherever its
// base and pitch put them: a pitch of whole 32 bytes from a base that is not (as malloc
// gives it) would have every other store of every row cross one on column steps. So the
// steps start where the first plain row's pixels start on 32 bytes, which is where every
// row's do when the pitch is whole 32 bytes. (At 1366 pixels a row starts 24 bytes on from
// the one above, and only the rows on the first one's grid are stored whole: storing each
// row on its own grid, gathered again, costs more than the stores that cross.)
inline int storeGrid(const uint32_t* row, int i0) {
  return int((uintptr_t(i0) - reinterpret_cast<uintptr_t>(row) / 4) & 7);
}

template <bool wide>
__attribute__((target("avx2"))) void bandAvx2(const uint32_t* row, const Tables& t, const Band& b, int i0, int i1,
                                              int j0, int j1) {
  pairsAvx2(row, t, j0, j1, t.pairs);
  const int grid = storeGrid(b.outs[0], i0);
  if (b.between)
    bandStoresAvx2<wide, true>(t, b, i0, i1, grid);
  else
    bandStoresAvx2<wide, false>(t, b, i0, i1, grid);
}

// Where two bands of consecutive canvas rows both have a row between, they are drawn in one
// loop: the two gathers share their places, and the second row between blends the two
// gathered vectors still in registers rather than loading the first band's row back.
// Every output is given from column 0 of the area, as in bandGatherAvx2, and held in locals.
struct PairOuts {
  uint32_t* a[3];
  uint32_t* b[3];
  uint32_t* betweenA;
  uint32_t* betweenB;
  const uint32_t* prev;
};

template <bool wide, int storesA, int storesB>
__attribute__((target("avx2"), always_inline)) inline void pairStep(const uint32_t* fromA, const uint32_t* fromB,
                                                                    __m256i index, const PairOuts& o, __m256i wyA,
                                                                    __m256i wyB, ptrdiff_t i) {
  const __m256i va = gatherEight<wide>(fromA, index);
  const __m256i vb = gatherEight<wide>(fromB, index);
  store8(o.a[0] + i, va);
  if constexpr (storesA > 1) store8(o.a[1] + i, va);
  if constexpr (storesA > 2) store8(o.a[2] + i, va);
  store8(o.betweenA + i, blendSigned(load8(o.prev + i), va, wyA, wyA));
  store8(o.b[0] + i, vb);
  if constexpr (storesB > 1) store8(o.b[1] + i, vb);
  if constexpr (storesB > 2) store8(o.b[2] + i, vb);
  store8(o.betweenB + i, blendSigned(va, vb, wyB, wyB));
}

template <bool wide, int storesA, int storesB>
__attribute__((target("avx2"))) void pairGatherAvx2(const Tables& t, const Band& a, const Band& b, int i0, int i1,
                                                    int grid) {
  const uint32_t *const pairsA = t.pairs, *const pairsB = t.pairs2;
  const int32_t *const start = t.pairStart, *const index = t.pairIndex8[grid];
  const PairOuts o{{a.outs[0] - i0, storesA > 1 ? a.outs[1] - i0 : nullptr, storesA > 2 ? a.outs[2] - i0 : nullptr},
                   {b.outs[0] - i0, storesB > 1 ? b.outs[1] - i0 : nullptr, storesB > 2 ? b.outs[2] - i0 : nullptr},
                   a.between - i0,
                   b.between - i0,
                   a.prev - i0};
  const __m256i wyA = uniformWeights(a.wy), wyB = uniformWeights(b.wy);
  int i = i0 + ((grid - i0) & 7);
  if (i != i0)
    pairStep<wide, storesA, storesB>(
        pairsA + start[i0], pairsB + start[i0],
        _mm256_load_si256(reinterpret_cast<const __m256i*>(t.pairIndex8[i0 & 7] + (i0 & ~7))), o, wyA, wyB, i0);
  for (; i + 8 <= i1; i += 8)
    pairStep<wide, storesA, storesB>(pairsA + start[i], pairsB + start[i],
                                     _mm256_load_si256(reinterpret_cast<const __m256i*>(index + (i & ~7))), o, wyA,
                                     wyB, i);
  if (i < i1) {
    const int last = i1 - 8;
    pairStep<wide, storesA, storesB>(
        pairsA + start[last], pairsB + start[last],
        _mm256_load_si256(reinterpret_cast<const __m256i*>(t.pairIndex8[last & 7] + (last & ~7))), o, wyA, wyB, last);
  }
}

template <bool wide>
__attribute__((target("avx2"))) void pairAvx2(const uint32_t* rowA, const uint32_t* rowB, const Tables& t,
                                              const Band& a, const Band& b, int i0, int i1, int j0, int j1) {
  if (i1 - i0 < 8) {  // a pixel at a time, one band after the other
    bandAvx2<wide>(rowA, t, a, i0, i1, j0, j1);
    bandAvx2<wide>(rowB, t, b, i0, i1, j0, j1);
    return;
  }
  pairsAvx2(rowA, t, j0, j1, t.pairs);
  pairsAvx2(rowB, t, j0, j1, t.pairs2);
  const int grid = storeGrid(a.outs[0], i0);
  static constexpr void (*steps[3][3])(const Tables&, const Band&, const Band&, int, int, int) = {
      {pairGatherAvx2<wide, 1, 1>, pairGatherAvx2<wide, 1, 2>, pairGatherAvx2<wide, 1, 3>},
      {pairGatherAvx2<wide, 2, 1>, pairGatherAvx2<wide, 2, 2>, pairGatherAvx2<wide, 2, 3>},
      {pairGatherAvx2<wide, 3, 1>, pairGatherAvx2<wide, 3, 2>, pairGatherAvx2<wide, 3, 3>}};
  steps[std::min(a.nOuts, 3) - 1][std::min(b.nOuts, 3) - 1](t, a, b, i0, i1, grid);
  for (int r = 3; r < a.nOuts; ++r) std::memcpy(a.outs[r], a.outs[0], size_t(i1 - i0) * 4);
  for (int r = 3; r < b.nOuts; ++r) std::memcpy(b.outs[r], b.outs[0], size_t(i1 - i0) * 4);
}

// ---- AVX-512: sixteen pixels a step --------------------------------------------------------

#define PEBBLECLASH_AVX512 __attribute__((target("avx512f,avx512bw")))

PEBBLECLASH_AVX512 inline __m512i blendVectors(__m512i p, __m512i q, __m512i w7) {
  const __m512i low = _mm512_set1_epi16(0x00ff);
  const __m512i pe = _mm512_and_si512(p, low), qe = _mm512_and_si512(q, low);
  const __m512i po = _mm512_srli_epi16(p, 8), qo = _mm512_srli_epi16(q, 8);
  const __m512i even = _mm512_add_epi16(pe, _mm512_mulhrs_epi16(_mm512_sub_epi16(qe, pe), w7));
  const __m512i odd = _mm512_add_epi16(po, _mm512_mulhrs_epi16(_mm512_sub_epi16(qo, po), w7));
  return _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
}

PEBBLECLASH_AVX512 void blendRowsAvx512(const uint32_t* p, const uint32_t* q, uint32_t* out, int n, uint32_t w) {
  const __m512i w7 = _mm512_set1_epi16(int16_t(w << 7));
  int j = 0;
  for (; j + 16 <= n; j += 16)
    _mm512_storeu_si512(out + j, blendVectors(_mm512_loadu_si512(p + j), _mm512_loadu_si512(q + j), w7));
  if (j < n) {  // the last few, masked
    const __mmask16 m = __mmask16((1u << (n - j)) - 1);
    _mm512_mask_storeu_epi32(out + j, m,
                             blendVectors(_mm512_maskz_loadu_epi32(m, p + j), _mm512_maskz_loadu_epi32(m, q + j), w7));
  }
}

// Loads only whole aligned vectors of the row: each pixel's right-hand neighbour comes
// from the next vector along, shifted in. Edges before j0 and past j1 come out too, from
// whatever the row holds there; nothing reads them.
PEBBLECLASH_AVX512 void edgesAvx512(const Tables& t, int j0, int j1) {
  const uint32_t* lo = t.lo;
  uint32_t* mid = t.mid;
  int j = j0 & ~15;
  __m512i here = _mm512_load_si512(lo + j);
  for (; j < j1; j += 16) {
    const __m512i next = _mm512_load_si512(lo + j + 16);
    const __m512i right = _mm512_maskz_alignr_epi32(0xffff, next, here, 1);
    _mm512_store_si512(mid + j, blendVectors(here, right, _mm512_load_si512(t.edgeLanes + 2 * j)));
    here = next;
  }
}

// Sixteen screen pixels never reach across more than sixteen canvas pixels, so each step is
// one permute of the sixteen plain and sixteen blended canvas pixels from the group's first.
PEBBLECLASH_AVX512 void gatherAvx512(const Tables& t, uint32_t* out, int i0, int i1) {
  const uint32_t *lo = t.lo, *mid = t.mid;
  // Whole groups of sixteen from column 0; the screen columns of the first and last group
  // that lie outside [i0, i1) are masked off, and nothing is written there.
  for (int g = i0 >> 4; g << 4 < i1; ++g) {
    const int first = g << 4, base = t.groupBase[g];
    __mmask16 m = 0xffff;
    if (first < i0) m &= __mmask16(0xffffu << (i0 - first));
    if (first + 16 > i1) m &= __mmask16(0xffffu >> (first + 16 - i1));
    const __m512i v = _mm512_permutex2var_epi32(_mm512_loadu_si512(lo + base), _mm512_load_si512(t.groupIndex + first),
                                                _mm512_loadu_si512(mid + base));
    _mm512_mask_storeu_epi32(out + (first - i0), m, v);
  }
}

template <bool narrow>
PEBBLECLASH_AVX512 void acrossAvx512(const uint32_t* row, const Tables& t, uint32_t* out, int i0, int i1, int j0,
                                     int j1) {
  std::memcpy(t.lo + j0, row + j0, size_t(j1 - j0) * 4);
  edgesAvx512(t, j0, j1 - 1);
  if constexpr (narrow)
    gatherAvx512(t, out, i0, i1);
  else
    gatherPortable(t, out, i0, i1);
}

// Each row's signature: eight 64-bit lanes, lane l taking words l, l + 8, l + 16, ... of the
// row, each step (acc ^ word) rotated and multiplied by an odd number. Every step is a
// one-to-one map of the lane, so a row that differs from another in one word, or in one
// word per lane, always signs differently; rows that differ more sign alike by chance only,
// one in 2^64 per lane. Four rows at a time, so that their multiplies overlap.
#define PEBBLECLASH_AVX512DQ __attribute__((target("avx512f,avx512dq")))
PEBBLECLASH_AVX512DQ inline __m512i signStep(__m512i acc, __m512i words) {
  return _mm512_mullo_epi64(_mm512_maskz_rol_epi64(0xff, _mm512_xor_si512(acc, words), 29),
                            _mm512_set1_epi64(int64_t(0x9e3779b97f4a7c15ull)));
}

PEBBLECLASH_AVX512DQ void signRowsAvx512(const PixelRows& rows, uint64_t* out) {
  const int whole = rows.w & ~15;
  const __mmask16 tail = __mmask16((1u << (rows.w - whole)) - 1);
  int y = 0;
  for (; y + 4 <= rows.h; y += 4) {
    const uint32_t *r0 = rows.row(y), *r1 = rows.row(y + 1), *r2 = rows.row(y + 2), *r3 = rows.row(y + 3);
    __m512i a0 = _mm512_set1_epi64(y), a1 = _mm512_set1_epi64(y + 1), a2 = _mm512_set1_epi64(y + 2),
            a3 = _mm512_set1_epi64(y + 3);
    for (int x = 0; x < whole; x += 16) {
      a0 = signStep(a0, _mm512_loadu_si512(r0 + x));
      a1 = signStep(a1, _mm512_loadu_si512(r1 + x));
      a2 = signStep(a2, _mm512_loadu_si512(r2 + x));
      a3 = signStep(a3, _mm512_loadu_si512(r3 + x));
    }
    if (tail) {
      a0 = signStep(a0, _mm512_maskz_loadu_epi32(tail, r0 + whole));
      a1 = signStep(a1, _mm512_maskz_loadu_epi32(tail, r1 + whole));
      a2 = signStep(a2, _mm512_maskz_loadu_epi32(tail, r2 + whole));
      a3 = signStep(a3, _mm512_maskz_loadu_epi32(tail, r3 + whole));
    }
    _mm512_storeu_si512(out + 8 * y, a0);
    _mm512_storeu_si512(out + 8 * y + 8, a1);
    _mm512_storeu_si512(out + 8 * y + 16, a2);
    _mm512_storeu_si512(out + 8 * y + 24, a3);
  }
  for (; y < rows.h; ++y) {
    const uint32_t* r = rows.row(y);
    __m512i a = _mm512_set1_epi64(y);
    for (int x = 0; x < whole; x += 16) a = signStep(a, _mm512_loadu_si512(r + x));
    if (tail) a = signStep(a, _mm512_maskz_loadu_epi32(tail, r + whole));
    _mm512_storeu_si512(out + 8 * y, a);
  }
}

bool cpuHas(FillKernel k) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512dq");
  return k == FillKernel::Portable || (k == FillKernel::Avx2 && avx2) || (k == FillKernel::Avx512 && avx512);
}

#else
bool cpuHas(FillKernel k) { return k == FillKernel::Portable; }
#endif

// The kernels in use for one axis pair.
struct Kernels {
  void (*blendRows)(const uint32_t*, const uint32_t*, uint32_t*, int, uint32_t) = blendRowsPortable;
  // Canvas row `row` across the screen columns [i0, i1), which read its columns [j0, j1).
  void (*across)(const uint32_t* row, const Tables&, uint32_t* out, int i0, int i1, int j0, int j1) = acrossPortable;
  // The whole band of a canvas row; none: across, copies and blendRows one after another.
  void (*band)(const uint32_t* row, const Tables&, const Band&, int i0, int i1, int j0, int j1) = bandPortable;
  // Two bands of consecutive canvas rows, both with a row between; none: one at a time.
  void (*pair)(const uint32_t* rowA, const uint32_t* rowB, const Tables&, const Band& a, const Band& b, int i0, int i1,
               int j0, int j1) = pairPortable;
};

FillKernel bestKernel() {
  for (FillKernel k : {FillKernel::Avx512, FillKernel::Avx2})
    if (cpuHas(k)) return k;
  return FillKernel::Portable;
}

// How far eight screen columns reach in the paired row and sixteen in canvas pixels,
// decides which gathers a permute can do. Below 1x, past what any holds, those rows are
// gathered one pixel at a time, and the kernel's blends still run as they are.
Kernels kernelsFor(int pairReach8, int reach16) {
  Kernels k;
#if defined(PEBBLECLASH_X86)
  const FillKernel use = chosenKernel.value_or(bestKernel());
  if (use == FillKernel::Avx512 && cpuHas(use)) {
    k.band = nullptr;
    k.pair = nullptr;
    k.blendRows = blendRowsAvx512;
    k.across = reach16 <= 15 ? acrossAvx512<true> : acrossAvx512<false>;
  } else if (use == FillKernel::Avx2 && cpuHas(use)) {
    k.blendRows = blendRowsAvx2;
    k.pair = nullptr;
    k.band = nullptr;  // the portable across, with this kernel's blends, past its gathers' reach
    if (pairReach8 <= 7) {
      k.band = bandAvx2<false>;
      k.pair = pairAvx2<false>;
    } else if (pairReach8 <= 15) {
      k.band = bandAvx2<true>;
      k.pair = pairAvx2<true>;
    }
  }
#else
  (void)pairReach8;
  (void)reach16;
#endif
  return k;
}

// Room past the last canvas pixel for a kernel's whole-vector loads.
constexpr int rowPadding = 48;

// The first multiple of 64 bytes in a vector's storage, which holds 16 more than it is for.
template <typename T>
T* aligned64(std::vector<T>& v) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(v.data());
  return reinterpret_cast<T*>((at + 63) & ~uintptr_t(63));
}

}  // namespace

void useFillKernel(std::optional<FillKernel> k) { chosenKernel = k; }

FillKernel fillKernelInUse() { return chosenKernel.value_or(bestKernel()); }

bool signRows(const PixelRows& rows, uint64_t* out) {
#if defined(PEBBLECLASH_X86)
  if (fillKernelInUse() == FillKernel::Avx512 && cpuHas(FillKernel::Avx512)) {
    signRowsAvx512(rows, out);
    return true;
  }
#else
  (void)rows;
  (void)out;
#endif
  return false;
}

std::vector<FillKernel> fillKernelsHere() {
  std::vector<FillKernel> here;
  for (FillKernel k : {FillKernel::Portable, FillKernel::Avx2, FillKernel::Avx512})
    if (cpuHas(k)) here.push_back(k);
  return here;
}

FillAxis fillAxis(int source, int length, int k) {
  if (source < 1 || length < 1 || k < 1) throw std::invalid_argument("fillAxis: empty axis");
  FillAxis a;
  a.source = source;
  a.length = length;
  a.from.resize(size_t(length));
  a.weight.assign(size_t(length), 0);
  a.edge.assign(size_t(source), 0);
  a.firstUse.assign(size_t(source), INT_MAX);
  a.lastUse.assign(size_t(source), -1);
  // Screen pixel i samples at canvas position (i + 1/2) * source / length, which is
  // (2i + 1) * source * k / (2 * length) - 1/2 in the k-times picture's pixel units:
  // between pixels p and p + 1 of that picture, at fraction rem / den past p.
  const int64_t den = 2 * int64_t(length);
  for (int i = 0; i < length; ++i) {
    const int64_t num = (2 * int64_t(i) + 1) * source * k - length;
    const int64_t p = floorDiv(num, den), rem = num - p * den;
    int left = int(floorDiv(p, k)), right = int(floorDiv(p + 1, k));
    left = std::clamp(left, 0, source - 1);
    right = std::clamp(right, 0, source - 1);
    int w = 0;
    if (left != right) {
      w = int((rem * 512 + den) / (2 * den));  // rem / den in 256ths, rounded
      if (w >= 256) {
        left = right;
        w = 0;
      }
    }
    a.from[size_t(i)] = left;
    a.weight[size_t(i)] = uint16_t(w);
    if (w > 0) {
      if (a.edge[size_t(left)] != 0) throw std::logic_error("fillAxis: two screen pixels blend one edge");
      a.edge[size_t(left)] = uint16_t(w);
    }
    for (int j = left; j <= left + (w > 0); ++j) {
      a.firstUse[size_t(j)] = std::min(a.firstUse[size_t(j)], i);
      a.lastUse[size_t(j)] = std::max(a.lastUse[size_t(j)], i);
    }
  }
  return a;
}

void Fill::prepare(int canvasWidth, int canvasHeight, const Scaling& s) {
  if (s == scaling_ && canvasWidth == canvasW_ && canvasHeight == canvasH_ && !x_.from.empty()) return;
  x_ = fillAxis(canvasWidth, s.width, s.scale);
  y_ = fillAxis(canvasHeight, s.height, s.scale);
  const int width = s.width;
  // The vector tables and rows start on 64 bytes (16 elements of slack for that).
  edgeLanes_.assign(size_t(canvasWidth + rowPadding) * 2 + 32, 0);
  int16_t* lanes = aligned64(edgeLanes_);
  edgeHalves_.assign(size_t(canvasWidth) * 2, 0);
  for (int j = 0; j < canvasWidth; ++j) {
    const uint16_t w = x_.edge[size_t(j)];
    for (int c = 0; c < 2; ++c) lanes[size_t(j) * 2 + size_t(c)] = int16_t(w << 7);
    for (int c = 0; c < 2; ++c) edgeHalves_[size_t(j) * 2 + size_t(c)] = w;
  }
  // lo and mid in one buffer, mid on 64 bytes too and far enough on for AVX-512's loads.
  midAt_ = (canvasWidth + rowPadding + 15) & ~15;
  flat_.assign(size_t(midAt_) * 4 + 16, 0);  // and a second lo and mid after them
  flatIndex_.resize(size_t(width));
  for (int i = 0; i < width; ++i)
    flatIndex_[size_t(i)] = x_.from[size_t(i)] + (x_.weight[size_t(i)] ? midAt_ : 0);
  // Two paired rows, each on 64 bytes with room for the sixteen places a step loads from
  // its last pixel's.
  pairsAt_ = (canvasWidth * 2 + 32 + 15) & ~15;
  pairs_.assign(size_t(pairsAt_) * 2 + 16, 0);
  pairIndex_.resize(size_t(width));
  for (int i = 0; i < width; ++i) pairIndex_[size_t(i)] = 2 * x_.from[size_t(i)] + (x_.weight[size_t(i)] ? 1 : 0);
  const int groups8 = (width + 7) / 8;
  pairStart_.assign(size_t(width), 0);
  for (std::vector<int32_t>& places : pairIndex8_) places.assign(size_t(groups8) * 8 + 32, 0);
  pairReach8_ = 0;
  // Eight columns from `first` (up to the row's end): where their step starts, and each
  // one's place from there.
  auto step8 = [&](int first, int32_t* places) {
    const int start = pairIndex_[size_t(first)];
    for (int l = 0; l < 8 && first + l < width; ++l) {
      const int place = pairIndex_[size_t(first + l)] - start;
      pairReach8_ = std::max(pairReach8_, place);
      places[l] = std::min(place, 15);
    }
    return start;
  };
  for (int first = 0; first < width; ++first)
    pairStart_[size_t(first)] = step8(first, aligned64(pairIndex8_[first & 7]) + (first & ~7));
  // 256 - w and w for every byte of each canvas pixel, in the order blendSigned's unpacks
  // take them: of each eight pixels, 0, 1, 4 and 5 in the first 32 bytes, 2, 3, 6 and 7 in
  // the next.
  pairWeights_.assign(size_t(canvasWidth) * 8 + 64, 0);
  uint8_t* weights = aligned64(pairWeights_);
  for (int j = 0; j < (canvasWidth & ~7); ++j) {
    static constexpr int slot[8] = {0, 1, 4, 5, 2, 3, 6, 7};
    const uint16_t w = x_.edge[size_t(j)];
    uint8_t* to = weights + size_t(j & ~7) * 8 + size_t(slot[j & 7]) * 8;
    for (int c = 0; c < 4; ++c) {
      to[2 * c] = uint8_t(w ? 256 - w : 128);
      to[2 * c + 1] = uint8_t(w ? w : 128);
    }
  }
  const int groups = (width + 15) / 16;
  groupBase_.assign(size_t(groups), 0);
  groupIndex_.assign(size_t(groups) * 16 + 16, 0);
  int32_t* index = aligned64(groupIndex_);
  reach16_ = 0;
  for (int g = 0; g < groups; ++g) {
    const int first = 16 * g, base = x_.from[size_t(first)];
    groupBase_[size_t(g)] = base;
    for (int l = 0; l < 16 && first + l < width; ++l) {
      const int place = x_.from[size_t(first + l)] - base;
      reach16_ = std::max(reach16_, place);
      index[first + l] = std::min(place, 15) + (x_.weight[size_t(first + l)] ? 16 : 0);
    }
  }
  for (std::vector<uint32_t>& r : spareRows_) r.assign(size_t(width) + 16, 0);
  bandRows_.assign(size_t(s.height) * 2, nullptr);
  scaling_ = s;
  canvasW_ = canvasWidth;
  canvasH_ = canvasHeight;
}

FillArea Fill::reach(int cx0, int cy0, int cx1, int cy1) const {
  auto span = [](const FillAxis& a, int c0, int c1, int& s0, int& s1) {
    c0 = std::max(c0, 0);
    c1 = std::min(c1, a.source);
    s0 = INT_MAX;
    s1 = 0;
    for (int j = c0; j < c1; ++j) {
      s0 = std::min(s0, a.firstUse[size_t(j)]);
      s1 = std::max(s1, a.lastUse[size_t(j)] + 1);
    }
    if (s0 >= s1) s0 = s1 = 0;
  };
  FillArea r;
  span(x_, cx0, cx1, r.x0, r.x1);
  span(y_, cy0, cy1, r.y0, r.y1);
  if (r.empty()) return {};
  return r;
}

void Fill::draw(const PixelRows& canvas, const PixelRows& target, FillArea area) {
  // Clipped to the picture and to the target.
  area.x0 = std::max({area.x0, 0, -scaling_.offsetX});
  area.y0 = std::max({area.y0, 0, -scaling_.offsetY});
  area.x1 = std::min({area.x1, x_.length, target.w - scaling_.offsetX});
  area.y1 = std::min({area.y1, y_.length, target.h - scaling_.offsetY});
  if (area.empty()) return;
  const Kernels k = kernelsFor(pairReach8_, reach16_);
  const int32_t* index8[8];
  for (int c = 0; c < 8; ++c) index8[c] = aligned64(pairIndex8_[c]);
  uint32_t* lo = aligned64(flat_);
  const Tables t{.canvasW = canvasW_,
                 .edge = x_.edge.data(),
                 .edgeHalves = edgeHalves_.data(),
                 .flatIndex = flatIndex_.data(),
                 .lo = lo,
                 .mid = lo + midAt_,
                 .lo2 = lo + 2 * midAt_,
                 .edgeLanes = aligned64(edgeLanes_),
                 .width = x_.length,
                 .pairWeights = aligned64(pairWeights_),
                 .pairStart = pairStart_.data(),
                 .pairIndex8 = index8,
                 .pairIndex = pairIndex_.data(),
                 .pairs = aligned64(pairs_),
                 .pairs2 = aligned64(pairs_) + pairsAt_,
                 .groupBase = groupBase_.data(),
                 .groupIndex = aligned64(groupIndex_)};
  const int n = area.x1 - area.x0;
  // The canvas columns these screen columns read, the one after the last included for its edge.
  const int j0 = x_.from[size_t(area.x0)];
  const int j1 = std::min(x_.from[size_t(area.x1 - 1)] + 1, canvasW_ - 1) + 1;  // half open
  auto screenRow = [&](int y) { return target.row(scaling_.offsetY + y) + scaling_.offsetX + area.x0; };
  // Canvas row by canvas row, each with the screen rows it takes part in: the row between it
  // and the one above (when drawn), the plain rows of its block, and before the next one's
  // row between, somewhere to keep its across for that (its first plain row, or a spare).
  // Three spares, so that two bands drawn together and the row above them never share one.
  uint32_t* spare[3] = {aligned64(spareRows_[0]), aligned64(spareRows_[1]), aligned64(spareRows_[2])};
  const uint32_t* prev = nullptr;  // the last canvas row's across
  // Where the kernel draws two bands at once, a band with a row between is kept back until
  // the next one shows whether it has one too; the two bands' rows are listed in either
  // half of bandRows_.
  Band held{};
  int heldAt = -1;
  auto drawHeld = [&] {
    if (heldAt >= 0) k.band(canvas.row(heldAt), t, held, area.x0, area.x1, j0, j1);
    heldAt = -1;
  };
  const int aEnd = y_.from[size_t(area.y1 - 1)] + (y_.weight[size_t(area.y1 - 1)] ? 1 : 0);
  int y = area.y0;
  for (int a = y_.from[size_t(area.y0)]; a <= aEnd; ++a) {
    uint32_t* between = nullptr;
    uint32_t wy = 0;
    if (y < area.y1 && y_.weight[size_t(y)] && y_.from[size_t(y)] == a - 1) {
      between = screenRow(y);
      wy = y_.weight[size_t(y)];
      ++y;
    }
    uint32_t** outs = bandRows_.data();
    if (heldAt >= 0 && held.outs == outs) outs += scaling_.height;
    int nOuts = 0;
    for (; y < area.y1 && !y_.weight[size_t(y)] && y_.from[size_t(y)] == a; ++y) outs[nOuts++] = screenRow(y);
    const bool kept = y < area.y1 && y_.weight[size_t(y)] && y_.from[size_t(y)] == a;  // for the next row between
    if (!nOuts && !between && !kept) continue;  // a canvas row no screen row shows
    if (!nOuts) outs[nOuts++] = spare[a % 3];
    const Band b{outs, nOuts, between, prev, wy};
    if (k.pair && between && heldAt == a - 1) {
      k.pair(canvas.row(a - 1), canvas.row(a), t, held, b, area.x0, area.x1, j0, j1);
      heldAt = -1;
    } else if (k.pair && between) {
      drawHeld();
      held = b;
      heldAt = a;
    } else if (k.band) {
      drawHeld();
      k.band(canvas.row(a), t, b, area.x0, area.x1, j0, j1);
    } else {
      k.across(canvas.row(a), t, outs[0], area.x0, area.x1, j0, j1);
      for (int r = 1; r < nOuts; ++r) std::memcpy(outs[r], outs[0], size_t(n) * 4);
      if (between) k.blendRows(prev, outs[0], between, n, wy);
    }
    prev = outs[0];
  }
  drawHeld();
}
