// The canvas on the screen in both display modes: where it goes at each window size, what
// the pointer lands on, what fill mode's pixels look like, and that presenting only what
// changed shows what presenting everything shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "screens/menu_layout.h"
#include "sdl/fill.h"
#include "sdl/presenter.h"
#include "sdl/scaling.h"
#include "sdl/sdl_platform.h"

namespace {

constexpr ScalingMode sharpMode = ScalingMode::Sharp, fillMode = ScalingMode::Fill;

struct Screen {
  int w, h;
  Scaling sharp, fill;  // {scale, offsetX, offsetY, width, height, mode}
};

// The displays players have, and one smaller than the canvas.
const Screen screens[] = {
    {1920, 1024, {4, 0, 0, 1920, 1024}, {4, 0, 0, 1920, 1024, fillMode}},
    {1920, 1080, {4, 0, 28, 1920, 1024}, {4, 0, 28, 1920, 1024, fillMode}},
    {3840, 2160, {8, 0, 56, 3840, 2048}, {8, 0, 56, 3840, 2048, fillMode}},
    {2560, 1440, {5, 80, 80, 2400, 1280}, {6, 0, 37, 2560, 1365, fillMode}},
    {3440, 1440, {5, 520, 80, 2400, 1280}, {6, 370, 0, 2700, 1440, fillMode}},  // bars left and right
    {1600, 900, {3, 80, 66, 1440, 768}, {4, 0, 23, 1600, 853, fillMode}},
    {1366, 768, {2, 203, 128, 960, 512}, {3, 0, 19, 1366, 729, fillMode}},
    {1280, 720, {2, 160, 104, 960, 512}, {3, 0, 18, 1280, 683, fillMode}},
    {1024, 600, {2, 32, 44, 960, 512}, {3, 0, 27, 1024, 546, fillMode}},
    {800, 600, {1, 160, 172, 480, 256}, {2, 0, 86, 800, 427, fillMode}},
    {400, 200, {1, 0, 0, 480, 256}, {1, 12, 0, 375, 200, fillMode}},
};

std::string named(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
std::string named(const Screen& sc, ScalingMode m) { return named(sc.w, sc.h) + (m == fillMode ? " fill" : " sharp"); }

// ---- Surfaces -----------------------------------------------------------------------------

struct Surface {
  SDL_Surface* s;
  Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)) {
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  }
  ~Surface() { SDL_FreeSurface(s); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  PixelRows rows() const { return pixelRows(s); }
  uint32_t& at(int x, int y) const { return rows().row(y)[x]; }
  bool operator==(const Surface& o) const {
    if (s->w != o.s->w || s->h != o.s->h) return false;
    for (int y = 0; y < s->h; ++y)
      if (std::memcmp(rows().row(y), o.rows().row(y), size_t(s->w) * 4) != 0) return false;
    return true;
  }
};

void scribble(const Surface& s, std::mt19937& rng) {
  for (int y = 0; y < s.s->h; ++y)
    for (int x = 0; x < s.s->w; ++x) s.at(x, y) = rng() & 0xffffff;
}

// What a full present shows, drawn from scratch.
void fullPresent(const Surface& canvas, const Surface& target, ScalingMode mode) {
  Fill fill;
  drawScaled(canvas.rows(), target.rows(), scalingFor(mode, target.s->w, target.s->h), fill);
}

int channel(uint32_t p, int c) { return int(p >> (8 * c)) & 255; }

}  // namespace

TEST(Display, ScaleAndOffsetForEveryScreenInBothModes) {
  for (const Screen& sc : screens) {
    SCOPED_TRACE(named(sc.w, sc.h));
    EXPECT_EQ(scalingFor(sc.w, sc.h), sc.sharp);
    EXPECT_EQ(scalingFor(sharpMode, sc.w, sc.h), sc.sharp);
    EXPECT_EQ(scalingFor(fillMode, sc.w, sc.h), sc.fill);
  }
  EXPECT_EQ(firstWindowSize(1920, 1080), (WindowSize{1440, 768}));
  EXPECT_EQ(firstWindowSize(300, 200), (WindowSize{480, 256}));  // never below 1x
  // A remembered window is brought inside today's desktop, and never below the canvas.
  EXPECT_EQ(windowInside({2400, 1280}, 1366, 740), (WindowSize{1366, 740}));
  EXPECT_EQ(windowInside({1000, 600}, 1366, 740), (WindowSize{1000, 600}));
  EXPECT_EQ(windowInside({100, 100}, 1366, 740), (WindowSize{480, 256}));
}

TEST(Display, PointerMapsTheEdgesOfThePictureAndNothingOnABar) {
  for (const Screen& sc : screens) {
    for (ScalingMode m : {sharpMode, fillMode}) {
      SCOPED_TRACE(named(sc, m));
      const Scaling s = scalingFor(m, sc.w, sc.h);
      const int right = std::min(sc.w, s.offsetX + s.width) - 1, bottom = std::min(sc.h, s.offsetY + s.height) - 1;
      EXPECT_EQ(toCanvas(s, s.offsetX, s.offsetY), (CanvasPoint{0, 0}));
      if (right == s.offsetX + s.width - 1 && bottom == s.offsetY + s.height - 1) {
        EXPECT_EQ(toCanvas(s, right, bottom), (CanvasPoint{canvasW - 1, canvasH - 1}));
      }
      for (auto [x, y] : {std::pair{s.offsetX - 1, s.offsetY + 20}, {s.offsetX + s.width, s.offsetY + 20},
                          {s.offsetX + 20, s.offsetY - 1}, {s.offsetX + 20, s.offsetY + s.height}}) {
        if (x < 0 || y < 0 || x >= sc.w || y >= sc.h) continue;  // no bar on that side
        EXPECT_EQ(toCanvas(s, x, y), std::nullopt) << "bar pixel " << x << "," << y;
      }
    }
  }
  // A few worked by hand at 1366 x 768, where a canvas pixel is 2.846 screen pixels wide
  // and 2.848 high, from 19 rows down: the Quit button's pixel (475, 5) spans screen
  // x 1351.8 to 1354.6 and y 19 + 14.2 to 19 + 17.1, and pixels whose centres lie inside
  // it belong to it.
  const Scaling s = scalingFor(fillMode, 1366, 768);
  EXPECT_EQ(toCanvas(s, 1351, 34), (CanvasPoint{474, 5}));
  EXPECT_EQ(toCanvas(s, 1352, 33), (CanvasPoint{475, 5}));
  EXPECT_EQ(toCanvas(s, 1354, 35), (CanvasPoint{475, 5}));
  EXPECT_EQ(toCanvas(s, 1355, 36), (CanvasPoint{476, 6}));
  EXPECT_EQ(toCanvas(s, 1353, 32), (CanvasPoint{475, 4}));
  EXPECT_TRUE(containsPoint(buttonQuit, 475, 5));
}

// A click lands on the canvas pixel under the pointer: wherever the screen shows one canvas
// pixel's own colour, the pointer maps to that pixel, and across a blended edge it maps to
// the side that has the larger share of the colour.
TEST(Display, PointerLandsOnTheCanvasPixelTheScreenShowsThere) {
  // Every canvas pixel a colour of its own.
  std::mt19937 rng(2);
  Surface unique(canvasW, canvasH), parity(canvasW, canvasH);
  scribble(unique, rng);
  for (int y = 0; y < canvasH; ++y)
    for (int x = 0; x < canvasW; ++x) parity.at(x, y) = (x % 2 ? 0xff0000u : 0) | (y % 2 ? 0x00ff00u : 0);
  auto code = [&](int x, int y) { return unique.at(x, y); };
  for (const Screen& sc : screens) {
    if (sc.w < canvasW) continue;  // the picture below 1x skips canvas pixels
    for (ScalingMode m : {sharpMode, fillMode}) {
      SCOPED_TRACE(named(sc, m));
      const Scaling s = scalingFor(m, sc.w, sc.h);
      Surface a(sc.w, sc.h), b(sc.w, sc.h);
      fullPresent(unique, a, m);
      fullPresent(parity, b, m);
      int wrong = 0, blended = 0;
      for (int y = 0; y < sc.h && wrong < 5; ++y)
        for (int x = 0; x < sc.w && wrong < 5; ++x) {
          const bool inside = x >= s.offsetX && x < s.offsetX + s.width && y >= s.offsetY && y < s.offsetY + s.height;
          const std::optional<CanvasPoint> p = toCanvas(s, x, y);
          if (!inside || !p) {
            wrong += inside != bool(p);
            EXPECT_EQ(inside, bool(p)) << x << "," << y;
            continue;
          }
          // The parity picture tells a blended screen pixel from one canvas pixel's own.
          const int red = channel(b.at(x, y), 2), green = channel(b.at(x, y), 1);
          if ((red == 0 || red == 255) && (green == 0 || green == 255)) {
            if (a.at(x, y) != code(p->x, p->y)) {
              ++wrong;
              ADD_FAILURE() << x << "," << y << " maps to " << p->x << "," << p->y << " but shows another pixel";
            }
            continue;
          }
          ++blended;
          // The larger share is the pointer's pixel's on each axis (a tie goes either way).
          const bool redOk = p->x % 2 ? red >= 128 : red <= 128, greenOk = p->y % 2 ? green >= 128 : green <= 128;
          if (!redOk || !greenOk) {
            ++wrong;
            ADD_FAILURE() << x << "," << y << " maps to " << p->x << "," << p->y << " but shows red " << red
                          << ", green " << green;
          }
        }
      if (m == sharpMode || s.width == canvasW * s.scale) {
        EXPECT_EQ(blended, 0);
      }
    }
  }
}

// Fill at any fractional scale: a screen pixel wholly inside one canvas pixel's block shows
// that canvas pixel's colour exactly, and one across the edges of blocks is a blend of the
// canvas pixels it covers and of nothing else. From 2x on that includes the centre of every
// block; below 2x each screen pixel covers at most the two nearest canvas pixels each way.
TEST(Display, FillKeepsEveryBlockCrispAndBlendsOnlyAcrossItsEdges) {
  std::mt19937 rng(11);
  Surface canvas(canvasW, canvasH);
  scribble(canvas, rng);
  for (auto [w, h] : {std::pair{1366, 768}, {1280, 720}, {1600, 900}, {2560, 1440}, {3440, 1440}, {1024, 600},
                      {800, 600}, {640, 400}}) {
    SCOPED_TRACE(named(w, h));
    const Scaling s = scalingFor(fillMode, w, h);
    Surface screen(w, h);
    fullPresent(canvas, screen, fillMode);
    // The canvas pixels screen pixel i covers along an axis of n canvas and d screen pixels.
    auto covered = [](int i, int n, int d) { return std::pair{i * n / d, ((i + 1) * n + d - 1) / d - 1}; };
    int failures = 0;
    for (int y = 0; y < s.height && failures < 5; ++y) {
      const auto [r0, r1] = covered(y, canvasH, s.height);
      for (int x = 0; x < s.width && failures < 5; ++x) {
        const auto [c0, c1] = covered(x, canvasW, s.width);
        if (s.width < 2 * canvasW) {
          ASSERT_LE(c1 - c0, 1) << "x " << x;
        }
        if (s.height < 2 * canvasH) {
          ASSERT_LE(r1 - r0, 1) << "y " << y;
        }
        const uint32_t shown = screen.at(s.offsetX + x, s.offsetY + y);
        if (c0 == c1 && r0 == r1) {
          if (shown != canvas.at(c0, r0)) {
            ++failures;
            ADD_FAILURE() << "screen " << x << "," << y << " inside canvas " << c0 << "," << r0 << "'s block";
          }
          continue;
        }
        for (int c = 0; c < 3; ++c) {
          int lo = 255, hi = 0;
          for (int cy = r0; cy <= r1; ++cy)
            for (int cx = c0; cx <= c1; ++cx) {
              lo = std::min(lo, channel(canvas.at(cx, cy), c));
              hi = std::max(hi, channel(canvas.at(cx, cy), c));
            }
          if (channel(shown, c) < lo || channel(shown, c) > hi) {
            ++failures;
            ADD_FAILURE() << "screen " << x << "," << y << " channel " << c << " is " << channel(shown, c)
                          << ", outside the canvas pixels it covers: " << lo << " to " << hi;
          }
        }
      }
    }
    // The centre of every block, from 2x on.
    if (s.width >= 2 * canvasW)
      for (int cy = 0; cy < canvasH; ++cy)
        for (int cx = 0; cx < canvasW; ++cx) {
          const int x = (2 * cx + 1) * s.width / (2 * canvasW), y = (2 * cy + 1) * s.height / (2 * canvasH);
          ASSERT_EQ(screen.at(s.offsetX + x, s.offsetY + y), canvas.at(cx, cy)) << "centre of " << cx << "," << cy;
        }
  }
}

// Not a nearest-neighbour stretch, whose blocks would differ in width by a whole pixel: a
// screen pixel with the edge of two blocks near its middle shows a real blend of the two.
TEST(Display, FillBlendsAScreenPixelThatAnEdgeCutsNearItsMiddle) {
  Surface stripes(canvasW, canvasH);  // red in every other column, green in every other row
  for (int y = 0; y < canvasH; ++y)
    for (int x = 0; x < canvasW; ++x) stripes.at(x, y) = (x % 2 ? 0xff0000u : 0) | (y % 2 ? 0x00ff00u : 0);
  for (auto [w, h] : {std::pair{1366, 768}, {1280, 720}, {2560, 1440}, {3440, 1440}, {800, 600}}) {
    SCOPED_TRACE(named(w, h));
    const Scaling s = scalingFor(fillMode, w, h);
    Surface screen(w, h);
    fullPresent(stripes, screen, fillMode);
    // Edge b of n canvas pixels over d screen pixels lies within a fifth of a pixel of the
    // middle of screen pixel i.
    auto nearMiddle = [](int b, int i, int n, int d) { return 5 * std::abs(2 * b * d - (2 * i + 1) * n) < 2 * n; };
    int checked = 0;
    for (int x = 0; x < s.width; ++x)
      for (int b = x * canvasW / s.width; b <= (x + 1) * canvasW / s.width; ++b)
        if (b > 0 && nearMiddle(b, x, canvasW, s.width)) {
          const int red = channel(screen.at(s.offsetX + x, s.offsetY + s.height / 2), 2);
          EXPECT_TRUE(red > 0 && red < 255) << "column " << x << " shows red " << red;
          ++checked;
        }
    for (int y = 0; y < s.height; ++y)
      for (int b = y * canvasH / s.height; b <= (y + 1) * canvasH / s.height; ++b)
        if (b > 0 && nearMiddle(b, y, canvasH, s.height)) {
          const int green = channel(screen.at(s.offsetX + s.width / 2, s.offsetY + y), 1);
          EXPECT_TRUE(green > 0 && green < 255) << "row " << y << " shows green " << green;
          ++checked;
        }
    EXPECT_GT(checked, 20);
  }
}

// The resampler itself, which the presenter leaves to the replication at a whole scale.
TEST(Display, FillAtAWholeScaleIsTheSharpPictureBitForBit) {
  std::mt19937 rng(5);
  Surface canvas(canvasW, canvasH);
  scribble(canvas, rng);
  for (auto [w, h] : {std::pair{1920, 1024}, {1920, 1080}, {3840, 2160}, {960, 512}, {480, 256}}) {
    SCOPED_TRACE(named(w, h));
    Surface sharp(w, h), fill(w, h);
    scribble(sharp, rng);
    scribble(fill, rng);
    fullPresent(canvas, sharp, sharpMode);
    fullPresent(canvas, fill, fillMode);
    EXPECT_TRUE(sharp == fill);
    for (FillKernel k : fillKernelsHere()) {
      SDL_FillRect(fill.s, nullptr, 0);  // the bars, and nothing drawn yet
      Fill f;
      f.prepare(canvasW, canvasH, scalingFor(fillMode, w, h));
      useFillKernel(k);
      f.draw(canvas.rows(), fill.rows(), f.whole());
      useFillKernel(std::nullopt);
      EXPECT_TRUE(sharp == fill) << "kernel " << int(k);
    }
  }
}

// Every kernel this processor runs draws what the portable one draws, whole or in part.
TEST(Display, FillsKernelsAllDrawThePortablePicture) {
  const std::vector<FillKernel> kernels = fillKernelsHere();
  if (kernels.size() < 2) GTEST_SKIP() << "this processor runs the portable kernel only";
  std::mt19937 rng(9);
  Surface canvas(canvasW, canvasH);
  scribble(canvas, rng);
  for (auto [w, h] : {std::pair{1366, 768}, {800, 600}, {2560, 1440}, {3440, 1440}, {400, 200}, {1921, 1025}}) {
    SCOPED_TRACE(named(w, h));
    const Scaling s = scalingFor(fillMode, w, h);
    Fill f;
    f.prepare(canvasW, canvasH, s);
    std::vector<FillArea> areas = {f.whole()};
    for (int i = 0; i < 40; ++i) {
      const int cx = int(rng() % canvasW), cy = int(rng() % canvasH);
      areas.push_back(f.reach(cx, cy, cx + 1 + int(rng() % 40), cy + 1 + int(rng() % 40)));
    }
    Surface portable(w, h), other(w, h);
    for (size_t k = 1; k < kernels.size(); ++k)
      for (const FillArea& a : areas) {
        useFillKernel(FillKernel::Portable);
        f.draw(canvas.rows(), portable.rows(), a);
        useFillKernel(kernels[k]);
        f.draw(canvas.rows(), other.rows(), a);
        useFillKernel(std::nullopt);
        ASSERT_TRUE(other == portable) << "kernel " << int(kernels[k]) << ", area " << a.x0 << "," << a.y0 << " to "
                                       << a.x1 << "," << a.y1;
      }
  }
}

// Every kernel against the sampling written out pixel by pixel, with all four bytes of each
// pixel random: each screen pixel blends across its column's edge in both canvas rows it
// reads, then blends those two down its row's edge; a weight of zero is the first alone.
// Odd screens and canvases put every kernel's row ends, short rows and wide reaches below
// 2x and 1x to the test, whole and in parts; outside the part drawn nothing is written. A
// canvas of bytes 0 and 255 side by side and one above the other, on a screen whose edges
// take shares below, at and above one half both ways, blends the farthest bytes there are,
// either way round.
TEST(Display, EveryFillKernelDrawsTheSamplingPixelByPixel) {
  auto blendBytes = [](uint32_t p, uint32_t q, uint32_t w) {
    uint32_t out = 0;
    for (int b = 0; b < 32; b += 8)
      out |= ((((p >> b) & 255) * (256 - w) + ((q >> b) & 255) * w + 128) >> 8) << b;
    return out;
  };
  struct Case {
    int canvasW, canvasH, w, h;
    bool farthest = false;  // bytes 0 and 255 in turn along both axes, not random
  };
  const Case cases[] = {
      {canvasW, canvasH, 1367, 769},  {canvasW, canvasH, 1283, 721}, {canvasW, canvasH, 2561, 1439},
      {canvasW, canvasH, 3439, 1441}, {canvasW, canvasH, 1001, 563}, {canvasW, canvasH, 701, 397},
      {canvasW, canvasH, 517, 290},   {canvasW, canvasH, 421, 233},  {37, 19, 101, 52},
      {37, 19, 250, 128},             {37, 19, 53, 29},              {5, 3, 17, 11},
      {canvasW, canvasH, 200, 101},  // under 0.5x: canvas rows that no screen row shows, between two that do
      {canvasW, canvasH, 961, 513, true},
  };
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(named(c.canvasW, c.canvasH) + " on " + named(c.w, c.h));
    std::vector<uint32_t> canvasPixels(size_t(c.canvasW) * c.canvasH);
    for (uint32_t& p : canvasPixels) p = uint32_t(rng());
    if (c.farthest)
      for (size_t i = 0; i < canvasPixels.size(); ++i)
        canvasPixels[i] = (i % size_t(c.canvasW) + i / size_t(c.canvasW)) % 2 ? 0xff00ff00u : 0x00ff00ffu;
    const PixelRows canvas{canvasPixels.data(), c.canvasW, c.canvasH, c.canvasW};
    const Scaling s = scalingFor(fillMode, c.w, c.h, c.canvasW, c.canvasH);
    Fill f;
    f.prepare(c.canvasW, c.canvasH, s);
    auto expected = [&](int x, int y) {
      const int j = f.x().from[size_t(x)], a = f.y().from[size_t(y)];
      const uint32_t wx = f.x().weight[size_t(x)], wy = f.y().weight[size_t(y)];
      auto across = [&](int r) {
        const uint32_t* row = canvas.row(r);
        return wx ? blendBytes(row[j], row[j + 1], wx) : row[j];
      };
      return wy ? blendBytes(across(a), across(a + 1), wy) : across(a);
    };
    std::vector<FillArea> areas = {f.whole()};
    for (int i = 0; i < 12; ++i) {
      const int cx = int(rng() % uint32_t(c.canvasW)), cy = int(rng() % uint32_t(c.canvasH));
      areas.push_back(f.reach(cx, cy, cx + 1 + int(rng() % 40), cy + 1 + int(rng() % 40)));
    }
    constexpr uint32_t untouched = 0xdeadbeefu;
    std::vector<uint32_t> screenPixels(size_t(c.w) * c.h);
    const PixelRows screen{screenPixels.data(), c.w, c.h, c.w};
    for (FillKernel k : fillKernelsHere())
      for (const FillArea& a : areas) {
        std::fill(screenPixels.begin(), screenPixels.end(), untouched);
        useFillKernel(k);
        f.draw(canvas, screen, a);
        useFillKernel(std::nullopt);
        int wrong = 0;
        for (int y = 0; y < c.h && wrong < 3; ++y)
          for (int x = 0; x < c.w && wrong < 3; ++x) {
            const int sx = x - s.offsetX, sy = y - s.offsetY;
            const bool inside = sx >= a.x0 && sx < a.x1 && sy >= a.y0 && sy < a.y1;
            const uint32_t want = inside ? expected(sx, sy) : untouched;
            if (screen.row(y)[x] != want) {
              ++wrong;
              ADD_FAILURE() << "kernel " << int(k) << ", area " << a.x0 << "," << a.y0 << " to " << a.x1 << ","
                            << a.y1 << ": screen " << x << "," << y << " is " << std::hex << screen.row(y)[x]
                            << ", not " << want;
            }
          }
      }
  }
}

// The screen only ever receives the rectangles the presenter hands over; after every frame
// it must be bit for bit what a full present of that frame shows.
TEST(Display, PresentingOnlyWhatChangedShowsWhatAFullPresentShows) {
  std::mt19937 rng(7);
  struct Case {
    ScalingMode mode;
    int w, h;
  };
  const Case cases[] = {
      {sharpMode, 480, 256}, {sharpMode, 1366, 768}, {sharpMode, 1920, 1024}, {sharpMode, 1930, 1090},
      {sharpMode, 400, 200}, {fillMode, 1366, 768},  {fillMode, 800, 600},    {fillMode, 2560, 1440},
      {fillMode, 3440, 1440},
  };
  // The fastest kernel, which on some processors tells changed rows by their signatures,
  // and the portable one, which compares them whole (fewer frames: it is slow).
  std::vector<std::pair<FillKernel, Case>> runs;
  for (const FillKernel k : {fillKernelInUse(), FillKernel::Portable})
    for (const Case& c : cases) runs.emplace_back(k, c);
  for (const auto& [k, c] : runs) {
    SCOPED_TRACE(named(c.w, c.h) + (c.mode == fillMode ? " fill" : " sharp") + ", kernel " + std::to_string(int(k)));
    const int frames = k == FillKernel::Portable && fillKernelInUse() != k ? 40 : 120;
    useFillKernel(k);
    Surface canvas(480, 256);
    Surface target(c.w, c.h);  // the window surface the presenter draws on
    Surface screen(c.w, c.h);  // what has reached the screen
    Surface expected(c.w, c.h);
    scribble(canvas, rng);
    scribble(target, rng);  // a new window surface holds anything
    scribble(screen, rng);
    Presenter p;
    p.setMode(c.mode);
    for (int frame = 0; frame < frames; ++frame) {
      const int what = int(rng() % 10);
      if (what < 6) {  // a few sprites moved
        for (int n = int(rng() % 6); n > 0; --n) {
          SDL_Rect r{int(rng() % 500) - 10, int(rng() % 270) - 10, int(rng() % 40), int(rng() % 40)};
          SDL_FillRect(canvas.s, &r, rng() & 0xffffff);
        }
      } else if (what == 6) {  // one pixel, at an edge of a block or of the canvas
        const int x = int(rng() % 2 ? 479 : (rng() % 30) * 16 + 15), y = int(rng() % 2 ? 255 : rng() % 256);
        canvas.at(x, y) ^= 0x010101;
      } else if (what == 7) {
        scribble(canvas, rng);  // a new screen
      } else if (what == 8) {
        p.invalidate();  // an expose: everything goes out again
        scribble(target, rng);
      }  // otherwise a still frame
      p.present(canvas.s, target.s);
      for (const SDL_Rect& r : p.takeChanged()) {
        SDL_Rect copy = r;
        SDL_BlitSurface(target.s, &copy, screen.s, &copy);
      }
      fullPresent(canvas, expected, c.mode);
      ASSERT_TRUE(screen == expected) << "frame " << frame << " (change kind " << what << ")";
    }
    // A still canvas sends nothing.
    p.present(canvas.s, target.s);
    EXPECT_TRUE(p.takeChanged().empty());
    useFillKernel(std::nullopt);
  }
}

// The presenter tells changed rows by their signatures where the processor can: any change
// of one pixel, anywhere in a row, and any two pixels swapped, must show.
TEST(Display, ARowsSignatureChangesWithAnyOnePixelOrSwap) {
  std::mt19937 rng(13);
  Surface canvas(canvasW, 8);
  scribble(canvas, rng);
  std::vector<uint64_t> before(8 * 8), after(8 * 8);
  if (!signRows(canvas.rows(), before.data())) GTEST_SKIP() << "this processor compares rows whole";
  auto signOfRow = [&](std::vector<uint64_t>& v, int y) { return std::vector<uint64_t>(v.begin() + 8 * y, v.begin() + 8 * y + 8); };
  int missed = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < canvasW; ++x) {
      const uint32_t was = canvas.at(x, y);
      canvas.at(x, y) = was ^ (1u << (rng() % 24));
      signRows(canvas.rows(), after.data());
      missed += signOfRow(after, y) == signOfRow(before, y);
      canvas.at(x, y) = was;
      const int other = int(rng() % canvasW);
      if (canvas.at(other, y) == was) continue;
      std::swap(canvas.at(x, y), canvas.at(other, y));
      signRows(canvas.rows(), after.data());
      missed += signOfRow(after, y) == signOfRow(before, y);
      std::swap(canvas.at(x, y), canvas.at(other, y));
    }
  EXPECT_EQ(missed, 0);
}

// A window resized between present and show, or switched to the other mode, gets the whole
// frame again, on its new surface.
TEST(Display, AResizedOrSwitchedWindowIsRedrawnWhole) {
  Surface canvas(480, 256);
  std::mt19937 rng(3);
  scribble(canvas, rng);
  for (ScalingMode m : {sharpMode, fillMode}) {
    Presenter p;
    p.setMode(m);
    Surface small(1366, 768);
    p.present(canvas.s, small.s);
    p.takeChanged();
    Surface big(2560, 1440), expected(2560, 1440);
    scribble(big, rng);
    p.invalidate();
    p.redrawIfInvalid(big.s);
    const std::vector<SDL_Rect> sent = p.takeChanged();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].w, 2560);
    EXPECT_EQ(sent[0].h, 1440);
    fullPresent(canvas, expected, m);
    EXPECT_TRUE(big == expected);
    EXPECT_EQ(p.scaling(), scalingFor(m, 2560, 1440));

    // The other mode: the next present draws and sends everything.
    p.setMode(m == fillMode ? sharpMode : fillMode);
    p.present(canvas.s, big.s);
    const std::vector<SDL_Rect> again = p.takeChanged();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].w, 2560);
    fullPresent(canvas, expected, p.mode());
    EXPECT_TRUE(big == expected);
  }
}

// A press through the real platform says which canvas pixel it was on, through the mode in
// force as it is drained, and nothing on a bar; where the pointer stood as the frame began
// does not count. At 1366 x 768 fill spans the width below a 19-pixel bar and is 729
// pixels high; sharp is 2x with bars of 203 and 128 pixels.
TEST(Display, APressCarriesTheCanvasPixelItWasOnInEitherMode) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlPlatform platform;
  platform.openWindow("Pebbleclash", WindowMode::Windowed);
  SDL_Window* window = platform.window();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1366, 768);
  platform.drainEvents();
  struct Case {
    ScalingMode mode;
    int x, y;  // window pixel
    std::optional<CanvasPoint> at;
  };
  const Case cases[] = {
      {fillMode, 1353, 34, CanvasPoint{475, 5}},  // Quit; on the bar at 2x
      {fillMode, 0, 19, CanvasPoint{0, 0}},
      {fillMode, 0, 18, std::nullopt},  // the top bar
      {fillMode, 1365, 747, CanvasPoint{479, 255}},
      {fillMode, 1365, 748, std::nullopt},  // the bottom bar
      {sharpMode, 1353, 34, std::nullopt},
      {sharpMode, 203 + 475 * 2, 128 + 5 * 2, CanvasPoint{475, 5}},
      {sharpMode, 203, 128, CanvasPoint{0, 0}},
      {sharpMode, 202, 300, std::nullopt},  // the left bar
      {sharpMode, 203 + 959, 128 + 511, CanvasPoint{479, 255}},
      {sharpMode, 203 + 960, 128 + 511, std::nullopt},  // the right bar
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode == fillMode ? "fill" : "sharp") + " at " + std::to_string(c.x) + ", " +
                 std::to_string(c.y));
    platform.setScalingMode(c.mode);
    // The pointer is elsewhere, as it is when it moved and pressed within one frame.
    SDL_WarpMouseInWindow(window, 683, 384);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_NE(platform.mousePosition(), c.at);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = c.x;
    press.button.y = c.y;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    const std::vector<Event> events = platform.drainEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Event::Kind::MouseDown);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[0].at, c.at);
  }
}

// F10 through the real platform: the mode switches, the pointer follows it, and what the
// player changed is handed over once, when it has settled.
TEST(Display, F10SwitchesModeThePointerFollowsAndTheChoiceIsHandedOverOnce) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SdlPlatform platform;
  std::vector<DisplayChoice> chosen;
  platform.displayChosen = [&](const DisplayChoice& c) { chosen.push_back(c); };
  platform.openWindow("Pebbleclash", WindowMode::Windowed);
  EXPECT_EQ(platform.scalingMode(), fillMode);
  SDL_Window* window = platform.window();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 1366, 768);  // as a player dragging the window's corner
  platform.drainEvents();
  // The Quit button's pixel at 1366 x 768 in fill mode; at 2x that spot is on the bar.
  SDL_WarpMouseInWindow(window, 1353, 34);
  SDL_PumpEvents();
  EXPECT_EQ(platform.mousePosition(), (CanvasPoint{475, 5}));

  SDL_Event f10{};
  f10.type = SDL_KEYDOWN;
  f10.key.state = SDL_PRESSED;
  f10.key.keysym.sym = SDLK_F10;
  ASSERT_EQ(SDL_PushEvent(&f10), 1);
  const std::vector<Event> events = platform.drainEvents();
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Kind::KeyDown; }))
      << "F10 belongs to the window, not to the screens";
  EXPECT_EQ(platform.scalingMode(), sharpMode);
  EXPECT_EQ(platform.mousePosition(), std::nullopt);
  SDL_WarpMouseInWindow(window, 203 + 475 * 2, 128 + 5 * 2);
  SDL_PumpEvents();
  EXPECT_EQ(platform.mousePosition(), (CanvasPoint{475, 5}));

  EXPECT_TRUE(chosen.empty()) << "handed over before it settled";
  platform.settleDisplayChoice();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].scaling, sharpMode);
  EXPECT_EQ(chosen[0].fullscreen, std::nullopt);
  EXPECT_EQ(chosen[0].window, (WindowSize{1366, 768}));
  platform.settleDisplayChoice();
  EXPECT_EQ(chosen.size(), 1u) << "nothing more changed";
}
