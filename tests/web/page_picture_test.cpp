// The page's picture: whatever the canvas did, the page's canvas, given only the
// rectangles redrawn, holds what the desktop draws whole for a window of the page's size,
// in both modes, as the page is resized or switched; and a still canvas redraws nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sdl/presenter.h"
#include "web/page_picture.h"

namespace {

using Pixels = std::vector<uint32_t>;

void scribble(Pixels& p, std::mt19937& rng) {
  for (uint32_t& v : p) v = 0xff000000u | (rng() & 0xffffff);
}

void fillRect(Pixels& canvas, int x0, int y0, int w, int h, uint32_t colour) {
  for (int y = std::max(y0, 0); y < std::min(y0 + h, canvasH); ++y)
    for (int x = std::max(x0, 0); x < std::min(x0 + w, canvasW); ++x) canvas[size_t(y) * canvasW + size_t(x)] = colour;
}

// The desktop's full present into a window of this size: bars, then the canvas.
Pixels desktop(Pixels canvas, int w, int h, ScalingMode mode) {
  Pixels out(size_t(w) * size_t(h), 0);
  Fill fill;
  drawScaled({canvas.data(), canvasW, canvasH, canvasW}, {out.data(), w, h, w}, scalingFor(mode, w, h), fill);
  // The desktop's bars are 0 in its window's layout; the page's are opaque.
  for (uint32_t& v : out) v |= 0xff000000u;
  return out;
}

}  // namespace

TEST(PagePicture, TheRectanglesRedrawnKeepThePageOnTheDesktopsPicture) {
  std::mt19937 rng(27);
  struct Case {
    int w, h;
    ScalingMode mode;
  };
  // A landscape phone at 3 and 2 device pixels a CSS pixel, laptops, a whole 4x, sharp,
  // and a page smaller than the canvas.
  const Case cases[] = {{2532, 1170, ScalingMode::Fill}, {1688, 780, ScalingMode::Fill}, {1366, 768, ScalingMode::Fill},
                        {2732, 1536, ScalingMode::Fill}, {1920, 1080, ScalingMode::Fill}, {2532, 1170, ScalingMode::Sharp},
                        {400, 200, ScalingMode::Fill}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.mode == ScalingMode::Fill ? " fill" : " sharp"));
    Pixels canvas(size_t(canvasW) * canvasH);
    scribble(canvas, rng);
    Pixels page(size_t(c.w) * size_t(c.h), 0x12345678u);  // the page's canvas holds anything at first
    PagePicture picture;
    picture.view(c.w, c.h, c.mode);
    int w = c.w, h = c.h;
    ScalingMode mode = c.mode;
    for (int frame = 0; frame < 40; ++frame) {
      const int what = int(rng() % 10);
      if (what < 6) {  // a few sprites moved
        for (int n = int(rng() % 6); n > 0; --n)
          fillRect(canvas, int(rng() % 500) - 10, int(rng() % 270) - 10, int(rng() % 40), int(rng() % 40),
                   0xff000000u | (rng() & 0xffffff));
      } else if (what == 6) {  // one pixel at the edge of a block or of the canvas
        const int x = int(rng() % 2 ? 479 : (rng() % 30) * 16 + 15), y = int(rng() % 2 ? 255 : rng() % 256);
        canvas[size_t(y) * canvasW + size_t(x)] ^= 0x010101;
      } else if (what == 7) {
        scribble(canvas, rng);
      } else if (what == 8) {  // resized by a pixel, or switched as F10 does: a new page canvas
        if (rng() % 2) {
          w += 1;
          h -= 1;
        } else {
          mode = mode == ScalingMode::Fill ? ScalingMode::Sharp : ScalingMode::Fill;
        }
        picture.view(w, h, mode);
        page.assign(size_t(w) * size_t(h), 0x12345678u);
      }
      for (const PageRect& r : picture.draw(canvas.data())) {
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= w && r.y + r.h <= h);
        for (int y = r.y; y < r.y + r.h; ++y)
          std::memcpy(&page[size_t(y) * size_t(w) + size_t(r.x)], picture.pixels() + size_t(y) * size_t(w) + size_t(r.x),
                      size_t(r.w) * 4);
      }
      ASSERT_TRUE(page == desktop(canvas, w, h, mode)) << "frame " << frame << " (change kind " << what << ")";
    }
    EXPECT_TRUE(picture.draw(canvas.data()).empty()) << "a still canvas redraws nothing";
  }
}

TEST(PagePicture, ThePointerMapsAsOnTheDesktopAndNothingOnABar) {
  PagePicture picture;
  picture.view(2532, 1170, ScalingMode::Fill);  // 2194 x 1170 from x = 169
  EXPECT_EQ(picture.toCanvas(168, 500), std::nullopt);
  EXPECT_EQ(picture.toCanvas(169, 0), (CanvasPoint{0, 0}));
  EXPECT_EQ(picture.toCanvas(169 + 2193, 1169), (CanvasPoint{479, 255}));
  EXPECT_EQ(picture.toCanvas(169 + 2194, 1169), std::nullopt);
  picture.view(2532, 1170, ScalingMode::Sharp);  // 4x: 1920 x 1024 from (306, 73)
  EXPECT_EQ(picture.scaling(), (Scaling{4, 306, 73, 1920, 1024, ScalingMode::Sharp}));
  EXPECT_EQ(picture.toCanvas(306 + 7, 73 + 4), (CanvasPoint{1, 1}));
  EXPECT_EQ(picture.toCanvas(305, 73), std::nullopt);
}
