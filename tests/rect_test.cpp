#include <gtest/gtest.h>

#include "gfx/image.h"
#include "gfx/rect.h"

TEST(PixelRect, RealMovesTruncateTowardZero) {
  struct Case {
    int from;
    double by;
    int to;
  };
  for (Case c : {Case{100, 0.9, 100}, {100, 1.15, 101}, {100, -3.4, 96}, {0, -0.6, 0}, {0, -1.2, -1}, {200, 0.15, 200},
                 {200, -0.15, 199}, {-5, 0.5, -4}, {-5, -0.5, -5}}) {
    EXPECT_EQ(addTruncated(c.from, c.by), c.to) << c.from << " + " << c.by;
  }
}

TEST(PixelRect, EdgesMoveTheRectangleAndKeepItsSize) {
  PixelRect r{10, 20, 16, 8};
  r.setRight(100);
  r.setBottom(50);
  EXPECT_EQ(r, (PixelRect{84, 42, 16, 8}));
  r.setLeft(3);
  r.setTop(-4);
  EXPECT_EQ(r, (PixelRect{3, -4, 16, 8}));
}

TEST(PixelRect, OverlapIsStrict) {
  struct Case {
    PixelRect a, b;
    bool overlap;
  };
  const PixelRect tile{10, 0, 16, 16};
  for (Case c : {Case{tile, {26, 0, 16, 16}, false}, {tile, {25, 0, 16, 16}, true}, {tile, {10, 16, 16, 16}, false},
                 {tile, {10, 15, 16, 16}, true}, {tile, {-6, 0, 16, 16}, false}, {tile, {12, 4, 2, 2}, true}}) {
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap) << c.b.x << "," << c.b.y;
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap);
  }
}

TEST(PixelRect, ContainsPointIncludesTopLeftOnly) {
  const PixelRect quit{470, 0, 10, 10};
  EXPECT_TRUE(containsPoint(quit, 470, 0));
  EXPECT_TRUE(containsPoint(quit, 479, 9));
  EXPECT_FALSE(containsPoint(quit, 480, 5));
  EXPECT_FALSE(containsPoint(quit, 475, 10));
}

TEST(PixelRect, FirstOverlapGivesTheEarliestIndex) {
  const PixelRect r{0, 0, 10, 10};
  EXPECT_EQ(firstOverlap(r, {}), -1);
  std::vector<PixelRect> list(9, PixelRect{50, 50, 5, 5});
  list[3] = {5, 5, 10, 10};
  list[7] = {0, 0, 1, 1};
  EXPECT_EQ(firstOverlap(r, list), 3);
}

TEST(Fill, IsClippedToTheCanvas) {
  struct Case {
    PixelRect r;
    int rowsColoured;
  };
  for (Case c : {Case{{100, -1, 16, 2}, 1}, {{100, -2, 16, 2}, 0}, {{100, 0, 0, 2}, 0}}) {
    Image canvas = Image::opaque(480, 256);
    fillRect(canvas, c.r, {255, 0, 0});
    int coloured = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 480; ++x)
        if (canvas.pixel(x, y) == Rgb{255, 0, 0}) {
          EXPECT_TRUE(y == 0 && x >= 100 && x <= 115) << x << "," << y;
          ++coloured;
        }
    EXPECT_EQ(coloured, c.rowsColoured * 16);
  }
  // Whole rectangles past the right and bottom edges are clipped the same way.
  Image canvas = Image::opaque(480, 256);
  fillRect(canvas, {470, 250, 30, 30}, {0, 255, 0});
  EXPECT_EQ(canvas.pixel(479, 255), (Rgb{0, 255, 0}));
  EXPECT_EQ(canvas.pixel(469, 255), (Rgb{0, 0, 0}));
}

TEST(ImageOps, BlitBlendsAlphaAndClips) {
  Image canvas = Image::opaque(8, 8);
  Image sprite = Image::transparent(4, 4);
  sprite.setArgb(0, 0, 0xffff0000);  // opaque red
  sprite.setArgb(1, 0, 0x800000ff);  // half blue
  blit(sprite, canvas, 6, -1);       // only the bottom rows of the two left columns land
  blit(sprite, canvas, 0, 0);
  EXPECT_EQ(canvas.pixel(0, 0), (Rgb{255, 0, 0}));
  EXPECT_NEAR(canvas.pixel(1, 0).b, 128, 2);
  EXPECT_EQ(canvas.pixel(2, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.pixel(6, 0), (Rgb{0, 0, 0}));  // the clipped copy's red pixel fell above the top
}

TEST(ImageOps, MirroredSwapsLeftAndRight) {
  Image sprite = Image::transparent(3, 1);
  sprite.setArgb(0, 0, 0xff00ff00);
  Image m = mirrored(sprite);
  EXPECT_EQ(m.argb(2, 0), 0xff00ff00u);
  EXPECT_EQ(m.argb(0, 0) >> 24, 0u);
  EXPECT_EQ(boxOf(m), (PixelRect{0, 0, 3, 1}));
}

TEST(ImageOps, LoadingAMissingOrNonPngFileNamesIt) {
  try {
    loadImage("no/such/picture.png");
    FAIL();
  } catch (const AssetError& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/picture.png"), std::string::npos);
  }
  // A file that exists but is not a PNG is refused too, not decoded by guessing.
  const std::string notPng = testing::TempDir() + "not-a-picture.png";
  FILE* f = std::fopen(notPng.c_str(), "wb");
  std::fputs("GIF89a this is not a png", f);
  std::fclose(f);
  EXPECT_THROW(loadImage(notPng), AssetError);
}
