// Pictures forged to make the decoder spend: chunk lengths that claim more than the file
// holds, and headers of a size libpng would need huge rows for. Each is refused with its
// reason before libpng sets anything aside for it. Several came from the picture fuzzer
// (tests/fuzz), as it found them.
#include <gtest/gtest.h>

#include <png.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "gfx/png.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (24 - 8 * k));
}

// A chunk as a file holds it: length, type, data and a good checksum, with the length field
// saying `claimed` instead when given.
Bytes chunk(const std::string& type, const Bytes& data, std::optional<uint32_t> claimed = {}) {
  auto append32 = [](Bytes& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (24 - 8 * k)));
  };
  Bytes b;
  append32(b, claimed.value_or(uint32_t(data.size())));
  for (char c : type) b.push_back(uint8_t(c));
  for (uint8_t d : data) b.push_back(d);
  append32(b, uint32_t(crc32(0, b.data() + 4, uInt(4 + data.size()))));
  return b;
}

Bytes sound(int w, int h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  const std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 0x80);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) << image.message;
  out.resize(size);
  return out;
}

const Bytes iend = chunk("IEND", {});

// `png` with `extra` put in just before its end chunk.
Bytes beforeEnd(Bytes png, const Bytes& extra) {
  png.insert(png.end() - 12, extra.begin(), extra.end());
  return png;
}

Bytes withSize(Bytes png, uint32_t w, uint32_t h) {
  put32(png, 16, w);
  put32(png, 20, h);
  put32(png, 29, uint32_t(crc32(0, png.data() + 12, 4 + 13)));
  return png;
}

}  // namespace

TEST(ForgedPicture, IsRefusedBeforeLibpngSetsAsideWhatItClaims) {
  // The fuzzer's own find, 57 bytes: a 5 x 3 palette header, then a text chunk claiming
  // 150994945 bytes (which libpng allocated before finding none there), and the end chunk.
  const Bytes found = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
                       0x52, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x01, 0x03, 0x00, 0x00, 0x00, 0x61,
                       0xf8, 0x57, 0xbb, 0x09, 0x00, 0x00, 0x01, 0x74, 0x45, 0x58, 0x74, 0xfd, 0x2a, 0xa8, 0xe0,
                       0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  const Bytes good = sound(5, 3);
  Bytes swallowed = good;  // a text chunk whose length takes in the end chunk as its data
  const Bytes text = chunk("tEXt", {'a', 0, 'b'}, uint32_t(3 + 12 - 4));
  swallowed.insert(swallowed.end() - 12, text.begin(), text.end() - 4);
  const std::string tooLong = "it is a damaged PNG (a chunk claims ";
  const std::string ends = "it is a damaged PNG: it is cut short, or something follows its end";
  const struct {
    const char* what;
    Bytes png;
    std::string reason;
  } cases[] = {
      {"the fuzzer's text chunk", found, tooLong + "150994945 bytes, more than the file holds)"},
      {"a text chunk claiming 2 GiB", beforeEnd(good, chunk("tEXt", {'a', 0, 'b'}, 0x7fffffffu)),
       tooLong + "2147483647 bytes, more than the file holds)"},
      {"a chunk claiming 4 GiB", beforeEnd(good, chunk("zzZz", {}, 0xffffffffu)),
       tooLong + "4294967295 bytes, more than the file holds)"},
      {"pixel data one byte longer than the file", beforeEnd(good, chunk("IDAT", {1, 2, 3}, 3u + 4u + 12u - 3u)),
       tooLong + "16 bytes, more than the file holds)"},
      {"an end chunk inside a text chunk", swallowed, ends},
      {"two end chunks", [&] { Bytes b = good; b.insert(b.end(), iend.begin(), iend.end()); return b; }(), ends},
      {"header claims 16385 x 1", withSize(good, 16385, 1),
       "its header claims 16385 x 1 pixels, wider or taller than the 16384 a picture may be"},
      {"header claims 1 x 4194304", withSize(good, 1, 4194304),
       "its header claims 1 x 4194304 pixels, wider or taller than the 16384 a picture may be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PngDecode d = decodePng(c.png.data(), c.png.size());
    EXPECT_EQ(d.error, c.reason);
    EXPECT_TRUE(d.pixels.empty());
  }

  // What stays allowed: the same pictures without the forgery, and the widest there may be.
  for (const Bytes& png : {good, beforeEnd(good, chunk("tEXt", {'a', 0, 'b'})), sound(16384, 1), sound(1, 16384)}) {
    const PngDecode d = decodePng(png.data(), png.size());
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.pixels.size(), size_t(d.width) * size_t(d.height));
  }
}
