// Pictures against the library they replaced: random pictures blitted by the game and by SDL
// 2.26 itself must give the same pixels, and pictures written as PNG must read back as they
// were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "gfx/image.h"
#include "sdl/surface_view.h"
#include "tests/support/scripted_platform.h"

namespace {

// Any 32-bit words, the top byte of opaque pictures included (it means nothing there), with
// the alphas the shipped pictures have (0 and 255) as often as all the others together.
Image randomPicture(std::mt19937& rng, bool alpha, int w, int h) {
  Image img = alpha ? Image::transparent(w, h) : Image::opaque(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = uint32_t(rng());
      if (const uint32_t pick = rng() % 4; pick < 2) v = (v & 0xffffff) | (pick == 0 ? 0 : 0xff000000u);
      img.pixels()[size_t(y) * img.pitch() + size_t(x)] = v;
    }
  return img;
}

}  // namespace

// SDL is asked to do each blit the way the surfaces of the game used to be set up: opaque
// pictures XRGB8888 without blending, pictures with alpha ARGB8888 with SDL_BLENDMODE_BLEND.
// Its blend differs from one CPU path to another; this is the x86-64 one.
TEST(Blit, GivesWhatSdlGivesPixelForPixel) {
  struct Case {
    const char* what;
    bool srcAlpha, dstAlpha;
  };
  const Case cases[] = {
      {"sprite on the canvas", true, false},
      {"sprite on a picture with alpha", true, true},
      {"opaque picture on the canvas", false, false},
      {"opaque picture on a picture with alpha", false, true},
  };
  std::mt19937 rng(2026);
  for (const Case& c : cases) {
    for (int trial = 0; trial < 300; ++trial) {
      const int sw = 1 + int(rng() % 40), sh = 1 + int(rng() % 40), dw = 1 + int(rng() % 40), dh = 1 + int(rng() % 40);
      // Often partly or wholly off every edge.
      const int x = int(rng() % 90) - 45, y = int(rng() % 90) - 45;
      const Image src = randomPicture(rng, c.srcAlpha, sw, sh);
      Image ours = randomPicture(rng, c.dstAlpha, dw, dh);
      Image sdls = copyOf(ours);

      blit(src, ours, x, y);
      SDL_Rect at{x, y, sw, sh};
      ASSERT_EQ(SDL_BlitSurface(surfaceOver(src).get(), nullptr, surfaceOver(sdls).get(), &at), 0) << SDL_GetError();

      int wrong = 0;
      for (int py = 0; py < dh; ++py)
        for (int px = 0; px < dw; ++px)
          if (ours.argb(px, py) != sdls.argb(px, py) && wrong++ < 3)
            ADD_FAILURE() << c.what << ", trial " << trial << ", " << sw << " x " << sh << " at (" << x << ", " << y
                          << "), pixel (" << px << ", " << py << "): " << std::hex << ours.argb(px, py) << " where SDL gives "
                          << sdls.argb(px, py);
      if (wrong) return;
    }
  }
}

TEST(SavedPicture, ReadsBackAsItWas) {
  struct Case {
    const char* what;
    bool alpha;
    uint32_t alphaMask;  // which alpha bits random pixels keep
    bool readsBackWithAlpha;
  };
  const Case cases[] = {
      {"opaque", false, 0, false},
      {"with alpha, some of it translucent", true, 0xff000000u, true},
      {"with alpha, every pixel opaque", true, 0, false},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    const int w = 37, h = 11;
    Image img = c.alpha ? Image::transparent(w, h) : Image::opaque(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setArgb(x, y, (uint32_t(rng()) & (0xffffffu | c.alphaMask)) | (~c.alphaMask & 0xff000000u));
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / ("saved-" + std::to_string(getpid()) + ".png")).string();
    savePng(img, path);
    const Image back = loadImage(path);
    std::filesystem::remove(path);
    ASSERT_EQ(back.width(), w) << c.what;
    ASSERT_EQ(back.height(), h) << c.what;
    EXPECT_EQ(back.hasAlpha(), c.readsBackWithAlpha) << c.what;
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) wrong += back.argb(x, y) != img.argb(x, y);
    EXPECT_EQ(wrong, 0) << c.what;
  }
}
