// libFuzzer harness for the picture decoder: any bytes, as a file on disk or a modder's
// picture would hold them, through decodePng and the libpng beneath it. Run by scripts/fuzz.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/png.h"

namespace {

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The same bytes with every whole chunk's checksum made good: a mutation of a header or of
// pixel data then reaches the code that reads them, not only the checksum test.
std::vector<uint8_t> withGoodChecksums(const uint8_t* data, size_t size) {
  std::vector<uint8_t> b(data, data + size);
  for (size_t at = 8; at + 12 <= size;) {
    const uint32_t length = bigEndian32(&b[at]);
    if (length > size - at - 12) break;
    const uint32_t crc = uint32_t(crc32(0, &b[at + 4], uInt(length + 4)));
    for (int k = 0; k < 4; ++k) b[at + 8 + length + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
    at += 12 + size_t(length);
  }
  return b;
}

void decodeAndCheck(const uint8_t* data, size_t size) {
  const PngDecode d = decodePng(data, size);
  // A decode either gives every pixel of a picture within the limits, or nothing and a reason.
  if (d.error.empty()) {
    if (d.width <= 0 || d.height <= 0 || uint64_t(d.width) * uint64_t(d.height) > maxPicturePixels ||
        d.pixels.size() != size_t(d.width) * size_t(d.height))
      std::abort();
  } else if (!d.pixels.empty() || d.width != 0 || d.height != 0) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  decodeAndCheck(data, size);
  if (size >= 8) {
    const std::vector<uint8_t> mended = withGoodChecksums(data, size);
    decodeAndCheck(mended.data(), mended.size());
  }
  return 0;
}
