// Pictures that are sound PNGs but not what the art tool writes: other colour types, an
// interlaced file, and every picture of the game at sizes nobody planned for. They are
// decoded exactly and drawn as they are; under the sanitizers nothing reads or writes
// outside an image.
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <filesystem>
#include <fstream>

#include "gfx/png.h"
#include "screens/menu_layout.h"
#include "tests/support/screens.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes pixels given as 0xAARRGGBB in one of libpng's simplified formats.
Bytes simplePng(int w, int h, const std::vector<uint32_t>& argb, uint32_t format) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba;
  for (uint32_t p : argb) {
    rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
  }
  // Converted through libpng's own reader into the asked-for layout first, so that the
  // writer gets its native input.
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes rgbaPng(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, rgbaPng.data(), &size, 0, rgba.data(), 0, nullptr)) << image.message;
  if (format == PNG_FORMAT_RGBA) return rgbaPng;

  png_image in{};
  in.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&in, rgbaPng.data(), rgbaPng.size()));
  in.format = format;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(in));
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(in));
  EXPECT_TRUE(png_image_finish_read(&in, nullptr, pixels.data(), 0, colormap.data())) << in.message;
  png_alloc_size_t outSize = 0;
  png_image_write_to_memory(&in, nullptr, &outSize, 0, pixels.data(), 0, colormap.data());
  Bytes out(outSize);
  EXPECT_TRUE(png_image_write_to_memory(&in, out.data(), &outSize, 0, pixels.data(), 0, colormap.data()))
      << in.message;
  out.resize(outSize);
  return out;
}

void appendBytes(png_structp p, png_bytep data, size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(p));
  out->insert(out->end(), data, data + n);
}

// What the simplified writer cannot make: an interlaced file, and an exact palette (it
// would pick a palette of its own).
Bytes fullPng(int w, int h, const std::vector<uint32_t>& argb, bool palette, bool interlaced) {
  Bytes out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  std::vector<uint32_t> colours;
  std::vector<uint8_t> data;
  for (uint32_t px : argb) {
    if (palette) {
      auto at = std::find(colours.begin(), colours.end(), px);
      if (at == colours.end()) at = colours.insert(colours.end(), px);
      data.push_back(uint8_t(at - colours.begin()));
    } else {
      data.insert(data.end(), {uint8_t(px >> 16), uint8_t(px >> 8), uint8_t(px), uint8_t(px >> 24)});
    }
  }
  std::vector<png_color> plte;
  std::vector<png_byte> trns;
  for (uint32_t c : colours) {
    plte.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    trns.push_back(png_byte(c >> 24));
  }
  const size_t stride = size_t(w) * (palette ? 1 : 4);
  std::vector<png_bytep> rows;
  for (int y = 0; y < h; ++y) rows.push_back(data.data() + size_t(y) * stride);
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    ADD_FAILURE() << "libpng could not write the picture";
    return {};
  }
  png_set_write_fn(p, &out, appendBytes, nullptr);
  png_set_IHDR(p, info, png_uint_32(w), png_uint_32(h), 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_set_PLTE(p, info, plte.data(), int(plte.size()));
    png_set_tRNS(p, info, trns.data(), int(trns.size()), nullptr);
  }
  png_write_info(p, info);
  png_write_image(p, rows.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return out;
}

// Samples of 8 or 16 bits, row after row, interlaced or not, with the colour chunk asked
// for or none.
enum class ColourChunk { None, Srgb, LinearGamma };
Bytes samplesPng(int colourType, int depth, int w, int h, const std::vector<uint16_t>& samples, bool interlaced,
                 ColourChunk chunk) {
  Bytes out;
  png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(p);
  std::vector<png_byte> data;
  for (uint16_t v : samples) {
    if (depth == 16) data.push_back(png_byte(v >> 8));
    data.push_back(png_byte(v));
  }
  std::vector<png_bytep> rows;
  for (int y = 0; y < h; ++y) rows.push_back(data.data() + data.size() / size_t(h) * size_t(y));
  if (setjmp(png_jmpbuf(p))) {
    png_destroy_write_struct(&p, &info);
    ADD_FAILURE() << "libpng could not write the picture";
    return {};
  }
  png_set_write_fn(p, &out, appendBytes, nullptr);
  png_set_IHDR(p, info, png_uint_32(w), png_uint_32(h), depth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (chunk == ColourChunk::Srgb) png_set_sRGB(p, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (chunk == ColourChunk::LinearGamma) png_set_gAMA_fixed(p, info, PNG_GAMMA_LINEAR);
  png_write_info(p, info);
  png_write_image(p, rows.data());
  png_write_end(p, nullptr);
  png_destroy_write_struct(&p, &info);
  return out;
}

// One row of 16-bit samples.
Bytes sixteenBitPng(int colourType, int w, const std::vector<uint16_t>& samples, ColourChunk chunk) {
  return samplesPng(colourType, 16, w, 1, samples, false, chunk);
}

std::string saved(const std::string& name, const Bytes& b) {
  const fs::path path = fs::path(testing::TempDir()) / ("odd-" + std::to_string(getpid()) + "-" + name + ".png");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  return path.string();
}

}  // namespace

TEST(OddPicture, OtherColourTypesAndInterlacingDecodeExactly) {
  // Colours every layout can hold exactly: greys for the grey ones, a handful for the palette.
  const int w = 13, h = 7;  // odd sizes, so that every interlace pass has leftovers
  auto picture = [&](bool grey, bool alpha) {
    std::vector<uint32_t> px;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t v = uint8_t(x * 19 + y * 7);
        const uint32_t a = alpha ? ((x + y) % 3 == 0 ? 0x00u : 0xffu) : 0xffu;
        const uint32_t rgb = grey ? (uint32_t{v} << 16 | uint32_t{v} << 8 | v) : (uint32_t{v} << 16 | uint32_t(255 - v) << 8 | uint32_t(x * 40));
        // A fully transparent pixel has no colour worth comparing: libpng writes it black.
        px.push_back(a == 0 ? 0 : (a << 24 | rgb));
      }
    }
    return px;
  };
  struct Case {
    const char* what;
    std::vector<uint32_t> pixels;
    Bytes file;
  };
  const std::vector<uint32_t> grey = picture(true, false), greyAlpha = picture(true, true);
  const std::vector<uint32_t> colour = picture(false, false), colourAlpha = picture(false, true);
  std::vector<uint32_t> few;  // at most 256 colours, for the palette
  for (size_t i = 0; i < colour.size(); ++i) few.push_back(i % 5 == 0 ? 0 : 0xff000000u | uint32_t(i % 7) * 0x242424u);
  const Case cases[] = {
      {"grey", grey, simplePng(w, h, grey, PNG_FORMAT_GRAY)},
      {"grey with alpha", greyAlpha, simplePng(w, h, greyAlpha, PNG_FORMAT_GA)},
      {"RGB without alpha", colour, simplePng(w, h, colour, PNG_FORMAT_RGB)},
      {"RGBA", colourAlpha, simplePng(w, h, colourAlpha, PNG_FORMAT_RGBA)},
      {"palette with transparency", few, fullPng(w, h, few, true, false)},
      {"interlaced RGBA", colourAlpha, fullPng(w, h, colourAlpha, false, true)},
      {"interlaced palette", few, fullPng(w, h, few, true, true)},
  };
  for (const Case& c : cases) {
    const std::string path = saved(c.what, c.file);
    const Image img = loadImage(path);
    fs::remove(path);
    ASSERT_EQ(img.width(), w) << c.what;
    ASSERT_EQ(img.height(), h) << c.what;
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t got = img.argb(x, y);
        if ((got >> 24) == 0) got = 0;
        if (got != c.pixels[size_t(y * w + x)] && wrong++ < 3)
          ADD_FAILURE() << c.what << " at (" << x << ", " << y << "): " << std::hex << got << " instead of "
                        << c.pixels[size_t(y * w + x)];
      }
    }
  }
}

// Samples of 16 bits are sRGB unless the file says otherwise, as for 8 bits: each is its
// value over 257, rounded, as a file tagged sRGB reads. A file that gives its gamma as 1.0
// (linear light) is still converted for the screen.
TEST(OddPicture, SixteenBitSamplesAreSrgbUnlessTheFileSaysOtherwise) {
  struct Case {
    const char* what;
    int colourType;
    ColourChunk chunk;
    std::vector<uint16_t> samples;
    std::vector<uint32_t> shown;
  };
  const std::vector<uint16_t> rgb = {23254, 54965, 0, 48640, 48640, 48640};
  const Case cases[] = {
      {"RGB without a colour chunk", PNG_COLOR_TYPE_RGB, ColourChunk::None, rgb, {0xff5ad600, 0xffbdbdbd}},
      {"grey without a colour chunk", PNG_COLOR_TYPE_GRAY, ColourChunk::None, {48640, 32896}, {0xffbdbdbd, 0xff808080}},
      {"RGBA without a colour chunk", PNG_COLOR_TYPE_RGB_ALPHA, ColourChunk::None, {23254, 54965, 0, 32896}, {0x805ad600}},
      {"RGB tagged sRGB", PNG_COLOR_TYPE_RGB, ColourChunk::Srgb, rgb, {0xff5ad600, 0xffbdbdbd}},
      {"RGB with gamma 1.0", PNG_COLOR_TYPE_RGB, ColourChunk::LinearGamma, rgb, {0xff9feb00, 0xffdfdfdf}},
  };
  for (const Case& c : cases) {
    const int w = int(c.shown.size());
    const std::string path = saved("16-bit", sixteenBitPng(c.colourType, w, c.samples, c.chunk));
    const Image img = loadImage(path);
    fs::remove(path);
    ASSERT_EQ(img.width(), w) << c.what;
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(img.argb(x, 0), c.shown[size_t(x)]) << c.what << ", pixel " << x << ": " << std::hex << img.argb(x, 0);
  }
}

// An interlaced picture decodes exactly as the same picture stored in one pass, whatever
// its samples, at sizes where some of the seven passes are empty or cut short. Every
// 16-bit sample has a high byte unlike its low byte, so that taking one for the other, or
// a pixel of another pass, shows.
TEST(OddPicture, InterlacedPicturesDecodeAsTheirOnePassTwins) {
  struct Layout {
    const char* what;
    int colourType, channels, depth;
    ColourChunk chunk;
  };
  const Layout layouts[] = {
      {"16-bit grey", PNG_COLOR_TYPE_GRAY, 1, 16, ColourChunk::None},
      {"16-bit grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2, 16, ColourChunk::None},
      {"16-bit RGB", PNG_COLOR_TYPE_RGB, 3, 16, ColourChunk::None},
      {"16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 16, ColourChunk::None},
      {"16-bit RGB tagged sRGB", PNG_COLOR_TYPE_RGB, 3, 16, ColourChunk::Srgb},
      {"16-bit RGB with gamma 1.0", PNG_COLOR_TYPE_RGB, 3, 16, ColourChunk::LinearGamma},
      {"8-bit grey", PNG_COLOR_TYPE_GRAY, 1, 8, ColourChunk::None},
      {"8-bit grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 2, 8, ColourChunk::None},
      {"8-bit RGB", PNG_COLOR_TYPE_RGB, 3, 8, ColourChunk::None},
      {"8-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 4, 8, ColourChunk::None},
  };
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{13, 7}, {1, 1}, {2, 9}, {33, 17}};
  for (const Layout& l : layouts) {
    for (const Size& z : sizes) {
      SCOPED_TRACE(std::string(l.what) + ", " + std::to_string(z.w) + " x " + std::to_string(z.h));
      std::vector<uint16_t> samples;
      uint32_t seed = 0x2545f491u;
      for (int i = 0; i < z.w * z.h * l.channels; ++i) {
        seed = seed * 1664525u + 1013904223u;
        uint16_t v = uint16_t(seed >> 16);
        if ((v >> 8) == (v & 0xff)) v ^= 0x00ff;
        samples.push_back(l.depth == 16 ? v : uint16_t(v & 0xff));
      }
      const Bytes onePass = samplesPng(l.colourType, l.depth, z.w, z.h, samples, false, l.chunk);
      const Bytes interlaced = samplesPng(l.colourType, l.depth, z.w, z.h, samples, true, l.chunk);
      ASSERT_NE(onePass, interlaced);
      const PngDecode want = decodePng(onePass.data(), onePass.size());
      const PngDecode got = decodePng(interlaced.data(), interlaced.size());
      ASSERT_EQ(want.error, "");
      ASSERT_EQ(got.error, "");
      ASSERT_EQ(got.width, z.w);
      ASSERT_EQ(got.height, z.h);
      int wrong = 0;
      for (size_t i = 0; i < want.pixels.size(); ++i) {
        if (got.pixels[i] != want.pixels[i] && wrong++ < 3)
          ADD_FAILURE() << "pixel (" << i % size_t(z.w) << ", " << i / size_t(z.w) << "): " << std::hex
                        << got.pixels[i] << " instead of " << want.pixels[i];
      }
      // Opaque grey and RGB without a colour chunk read as each sample over 257, rounded,
      // so the twin itself is right and not merely equal.
      if (l.chunk == ColourChunk::None && l.depth == 16 && l.channels % 2 == 1) {
        for (int c = 0; c < l.channels; ++c) {
          const uint32_t shown = (want.pixels[0] >> (l.channels == 1 ? 0 : 8 * (2 - c))) & 0xff;
          EXPECT_EQ(shown, (uint32_t{samples[size_t(c)]} * 255 + 32767) / 65535) << "channel " << c;
        }
      }
    }
  }
}

// A damaged interlaced 16-bit file is refused with libpng's reason like any other, wherever
// the damage is.
TEST(OddPicture, DamagedInterlacedSixteenBitPicturesAreRefused) {
  std::vector<uint16_t> samples;
  for (int i = 0; i < 13 * 7 * 3; ++i) samples.push_back(uint16_t(i * 2654435761u >> 16));
  const Bytes good = samplesPng(PNG_COLOR_TYPE_RGB, 16, 13, 7, samples, true, ColourChunk::None);
  ASSERT_EQ(decodePng(good.data(), good.size()).error, "");
  // A byte of the pixel data flipped breaks the IDAT checksum; a chunk cut out of the
  // middle leaves the file short of pixels.
  const size_t idat = size_t(std::search(good.begin(), good.end(), std::begin("IDAT"), std::end("IDAT") - 1) - good.begin());
  Bytes flipped = good;
  flipped[idat + 10] ^= 0x40;
  Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(idat + 20));
  cut.insert(cut.end(), good.end() - 12, good.end());
  for (const Bytes* b : {&flipped, &cut}) {
    const PngDecode d = decodePng(b->data(), b->size());
    EXPECT_TRUE(d.pixels.empty());
    EXPECT_EQ(d.error.rfind("it is a damaged PNG (", 0), 0u) << d.error;
  }
}

// Every picture of the game at sizes nobody planned for, through title, menu and a busy
// match on every map.
TEST(OddPicture, PicturesOfAnySizeAreDrawnAsTheyAre) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {3, 300}, {700, 2}, {1000, 600}};
  for (const Size& z : sizes) {
    SCOPED_TRACE(std::to_string(z.w) + " x " + std::to_string(z.h));
    auto pic = [&](uint32_t argb) { return solidPicture(z.w, z.h, argb); };
    ScreenRun run;
    RunState& s = run.s();
    Assets& a = s.assets;
    int shade = 0;
    for (Image* i : {&a.titleImg, &a.menuImg, &a.selectorLongImg, &a.selectorShortImg, &a.player1win, &a.player2win,
                     &a.pistolImg, &a.bulletImg, &a.bombImg, &a.explosionImg, &a.explosionBigImg, &a.powerupPistol,
                     &a.powerupBomb, &a.powerupSpeed, &a.powerupHealth})
      *i = pic(0xff000000u | uint32_t(++shade) * 0x0b0b0bu);
    a.titleImg = pic(0xff123456);
    for (Image& c : a.characters) c = pic(0xff808080);
    s.selection.skins = {0, 1};
    for (const MapEntry& m : catalogue()) {
      for (const ThemeSlotFile& f : m.slots) s.themePictures.pictures[std::string(m.folder) + f.file] = pic(0xff446688);
      s.themePictures.pictures[std::string(m.folder) + m.background] = pic(0xff224466);
    }

    // The title, as it is: only what the picture covers is painted over the black canvas.
    size_t f = 0;
    run.platform.frame(f++).events = {keyDown(SDLK_SPACE)};
    title(s);
    EXPECT_EQ(run.shown(0, 0), rgbOf(0xff123456));
    EXPECT_EQ(run.shown(std::min(z.w, 480) - 1, std::min(z.h, 256) - 1), rgbOf(0xff123456));
    if (z.w < 480) {
      EXPECT_EQ(run.shown(z.w, 0), (Rgb{0, 0, 0}));
    }

    // Each map in turn: picked in the menu, then a match with both fighters firing,
    // bombing, running and jumping.
    for (int j = 0; j < mapButtonCount; ++j) {
      run.platform.frame(f).mouse = atCanvas(mapButton(j).x + 5, mapButton(j).y + 5);
      run.platform.frame(f++).events = {click()};
      run.platform.frame(f++).events = {keyDown(SDLK_KP_ENTER)};
      menu(s);
      run.platform.frame(f++).events = {keyDown(SDLK_RCTRL), keyDown(SDLK_DOWN), keyDown(SDLK_SPACE), keyDown(SDLK_d),
                                        keyDown(SDLK_LEFT), keyDown(SDLK_f)};
      for (int i = 0; i < 240; ++i) {
        if (i % 30 == 0) run.platform.frame(f).events = {keyDown(SDLK_UP), keyDown(SDLK_e)};
        if (i % 30 == 15) run.platform.frame(f).events = {keyUp(SDLK_UP), keyUp(SDLK_e)};
        ++f;
      }
      run.platform.frame(f++).events = {keyDown(SDLK_ESCAPE)};
      game(s);
      EXPECT_EQ(s.selection.map, j);
    }
  }
}
