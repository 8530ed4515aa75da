// Fill mode's resampler: the canvas at a fractional scale with crisp pixels. Each canvas
// pixel is taken as a k x k block (k the next whole scale up) and that picture is sampled
// with linear blending at every screen pixel's centre, so a block keeps its own colour up to
// its edge and only a screen pixel across an edge blends the two canvas pixels beside it.
// Where the scale is whole every sample hits a block's inside: the sharp picture, exactly.
// Integer arithmetic on 32-bit pixels of any byte order, each byte blended on its own.
// Used by the presenter; its tests and the benchmark call it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sdl/scaling.h"

// Plain 32-bit pixels: `stride` pixels from one row to the next.
struct PixelRows {
  uint32_t* pixels = nullptr;
  int w = 0, h = 0;
  ptrdiff_t stride = 0;
  uint32_t* row(int y) const { return pixels + ptrdiff_t(y) * stride; }
};

// One axis of the resampling: for each screen pixel, the canvas pixel at or before its
// sample and the share the next canvas pixel gets, in 256ths (0 to 255: a share that
// rounds to a whole 256 is the next pixel alone).
struct FillAxis {
  int source = 0;  // canvas pixels along the axis
  int length = 0;  // screen pixels along the axis
  std::vector<int32_t> from;
  std::vector<uint16_t> weight;
  // For each canvas pixel j, the share j + 1 gets in the one screen pixel that blends them
  // (0 when none does): at no scale does more than one screen pixel blend a pair.
  std::vector<uint16_t> edge;
  // For each canvas pixel, the first and last screen pixel whose colour it takes part in.
  std::vector<int32_t> firstUse, lastUse;
};

// The axis of `source` canvas pixels drawn over `length` screen pixels at whole scale k.
FillAxis fillAxis(int source, int length, int k);

// A screen area in the scaled canvas's own pixels (the window offset not included).
struct FillArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half open
  bool empty() const { return x0 >= x1 || y0 >= y1; }
};

class Fill {
 public:
  // Builds the axes for this canvas size and scaling, unless they are built already.
  void prepare(int canvasWidth, int canvasHeight, const Scaling& s);
  // Draws the part `area` of the scaled canvas onto the target at the scaling's offset,
  // clipped to the target.
  void draw(const PixelRows& canvas, const PixelRows& target, FillArea area);
  // The screen pixels whose colour depends on canvas pixels in [cx0, cx1) x [cy0, cy1):
  // their blocks and the blended edges around them.
  FillArea reach(int cx0, int cy0, int cx1, int cy1) const;
  FillArea whole() const { return {0, 0, x_.length, y_.length}; }
  const FillAxis& x() const { return x_; }
  const FillAxis& y() const { return y_; }

 private:
  Scaling scaling_;
  int canvasW_ = 0, canvasH_ = 0;
  FillAxis x_, y_;
  // The kernels' tables, built once per window size (fill.cpp says what each holds).
  std::vector<int16_t> edgeLanes_;
  std::vector<uint16_t> edgeHalves_;
  std::vector<int32_t> flatIndex_;
  std::vector<int32_t> pairIndex_, pairStart_, pairIndex8_[8];
  std::vector<uint8_t> pairWeights_;
  std::vector<int32_t> groupBase_, groupIndex_;
  int pairReach8_ = 0, reach16_ = 0;  // how far a gather's step reaches, which picks its kernel
  // Where one canvas row is put together: as it is and its blended edges (midAt_ on), or
  // the two side by side.
  std::vector<uint32_t> flat_, pairs_;
  int midAt_ = 0;
  int pairsAt_ = 0;  // from the first paired row to the second
  std::vector<uint32_t> spareRows_[3];    // canvas rows drawn across, for the rows between
  std::vector<uint32_t*> bandRows_;       // room for the plain rows of the tallest block, twice
};

// Which way rows are drawn: portable C++, or eight or sixteen pixels a step on processors
// that can. All draw the same picture, bit for bit; the tests hold them to it.
enum class FillKernel { Portable, Avx2, Avx512 };
// The kernel to use from now on; none means the fastest this processor runs.
void useFillKernel(std::optional<FillKernel> k);
// The kernels this processor runs, the portable one first.
std::vector<FillKernel> fillKernelsHere();
// The kernel drawing now.
FillKernel fillKernelInUse();

// Eight 64-bit words for each row, `out` holding 8 * rows.h of them, that tell a row from
// the same row changed: always when it changed in one word, or in one word of each eighth
// of it, and but for one chance in 2^64 otherwise. Reads each pixel once, where comparing
// with a copy reads two; false, and nothing written, without the AVX-512 kernel.
bool signRows(const PixelRows& rows, uint64_t* out);
