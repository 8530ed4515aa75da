#include "gfx/png.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool startsWith(const uint8_t* bytes, size_t size, const char* magic) {
  const size_t n = std::strlen(magic);
  return size >= n && std::memcmp(bytes, magic, n) == 0;
}

// A modder who renamed another format to .png learns which one it is.
std::string notPngReason(const uint8_t* bytes, size_t size) {
  if (startsWith(bytes, size, "GIF87a") || startsWith(bytes, size, "GIF89a")) return "it is a GIF picture, not a PNG";
  if (startsWith(bytes, size, "BM")) return "it is a BMP picture, not a PNG";
  if (startsWith(bytes, size, "\xff\xd8\xff")) return "it is a JPEG picture, not a PNG";
  return "it is not a PNG file";
}

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }  // harmless once libpng has freed it itself
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

PngDecode failure(std::string reason) { return {{}, 0, 0, std::move(reason)}; }

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t n) {
  putBigEndian32(out, uint32_t(n));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + n);
  putBigEndian32(out, uint32_t(crc32(0, out.data() + start, uInt(n + 4))));
}

// Offsets of the header's fields in the file.
constexpr size_t bitDepthAt = 24, interlaceAt = 28;

// libpng's simplified reader, as Debian 12 ships it, mixes up the passes of an Adam7 picture
// when it narrows 16-bit samples to 8 bits: it merges each pass into a row buffer that
// holds the row before, not the earlier passes, and half the pixels come out wrong.
// Reading the same pixels in one pass works, so such a file is first rewritten as its
// non-interlaced twin.
bool isSixteenBitInterlaced(const uint8_t* bytes) { return bytes[bitDepthAt] == 16 && bytes[interlaceAt] == 1; }

struct MemoryReader {
  const uint8_t* bytes;
  size_t size, at;
};

void readFromMemory(png_structp p, png_bytep out, size_t n) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(p));
  if (n > r->size - r->at) png_error(p, "the file ends inside a chunk");
  std::memcpy(out, r->bytes + r->at, n);
  r->at += n;
}

// libpng's own messages are kept for the reason, never printed: libpng prints them itself
// if this returns, so it leaves by the jump libpng would take.
[[noreturn]] void keepError(png_structp p, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(p)) = message;
  png_longjmp(p, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

// The file's samples untouched, each row whole and after a zero byte, as a one-pass PNG
// keeps rows that are not filtered; the reason libpng gave up is left in `error`.
struct RawRows {
  std::vector<uint8_t> filtered;
  std::vector<png_bytep> starts;
  size_t rowBytes = 0;
  std::string error;
};

// libpng leaves this function by longjmp when the file is damaged: everything it changes
// lives in the caller's frame, and it holds nothing that needs destroying.
bool readRawRows(png_structp p, png_infop info, RawRows& raw) {
  if (setjmp(png_jmpbuf(p))) return false;
  png_read_info(p, info);
  png_set_interlace_handling(p);
  png_read_update_info(p, info);
  raw.rowBytes = png_get_rowbytes(p, info);
  const size_t height = png_get_image_height(p, info);
  raw.filtered.assign((raw.rowBytes + 1) * height, 0);
  raw.starts.resize(height);
  for (size_t y = 0; y < height; ++y) raw.starts[y] = raw.filtered.data() + y * (raw.rowBytes + 1) + 1;
  png_read_image(p, raw.starts.data());
  return true;
}

// The same file with its pixels stored in one pass: every other chunk, colour chunks
// included, is kept as it was, so that the twin decodes as the picture was meant to.
// Returns the reason when the file's pixels cannot be read.
std::string nonInterlacedTwin(const uint8_t* bytes, size_t size, std::vector<uint8_t>& twin) {
  RawRows raw;
  MemoryReader reader{bytes, size, 0};
  png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &raw.error, keepError, ignoreWarning);
  if (!p) return "out of memory";
  png_infop info = png_create_info_struct(p);
  if (!info) raw.error = "out of memory";
  png_set_read_fn(p, &reader, readFromMemory);
  const bool read = info && readRawRows(p, info, raw);
  png_destroy_read_struct(&p, &info, nullptr);
  if (!read) return raw.error;

  uLongf packedSize = compressBound(uLong(raw.filtered.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.filtered.data(), uLong(raw.filtered.size()), Z_BEST_SPEED) != Z_OK)
    return "out of memory";
  raw.filtered = {};

  twin.assign(bytes, bytes + 8);
  uint8_t header[13];
  std::memcpy(header, bytes + 16, sizeof header);
  header[interlaceAt - 16] = 0;
  putChunk(twin, "IHDR", header, sizeof header);
  // libpng has read every chunk up to the last IDAT, but those after it are walked here
  // for the first time: each length is checked before it is trusted.
  bool pixelsPut = false;
  for (size_t at = 8 + 25; at < size;) {
    if (size - at < 12) return "a chunk is cut short";
    const size_t length = bigEndian32(bytes + at);
    if (length > size - at - 12) return "a chunk is cut short";
    if (std::memcmp(bytes + at + 4, "IDAT", 4) == 0) {
      if (!pixelsPut) putChunk(twin, "IDAT", packed.data(), packedSize);
      pixelsPut = true;
    } else {
      twin.insert(twin.end(), bytes + at, bytes + at + 12 + length);
    }
    if (std::memcmp(bytes + at + 4, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  return {};
}

}  // namespace

PngDecode decodePng(const uint8_t* bytes, size_t size) {
  if (size == 0) return failure("the file is empty");
  if (size < sizeof pngSignature || std::memcmp(bytes, pngSignature, sizeof pngSignature) != 0)
    return failure(notPngReason(bytes, size));

  // The header is read here rather than by libpng so that a zero or forged size gets a
  // plain reason before anything is allocated. IHDR must come first, with 13 data bytes.
  if (size < 8 + 8 + 13 || bigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
    return failure("it is a damaged PNG: its header is missing or cut short");
  const uint32_t w = bigEndian32(bytes + 16), h = bigEndian32(bytes + 20);
  if (w == 0 || h == 0) return failure("its header claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels: no picture at all");
  if (uint64_t{w} * h > maxPicturePixels)
    return failure("its header claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                   std::to_string(maxPicturePixels) + " a picture may have");
  if (w > maxPictureSide || h > maxPictureSide)
    return failure("its header claims " + std::to_string(w) + " x " + std::to_string(h) + " pixels, wider or taller than the " +
                   std::to_string(maxPictureSide) + " a picture may be");

  // libpng stops reading once it has the pixels, so a file cut short after its last
  // pixel data would pass; a picture that was not copied whole is refused all the same.
  constexpr uint8_t iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  if (size < 8 + 25 + 12 || std::memcmp(bytes + size - 12, iend, 12) != 0)
    return failure("it is a damaged PNG: it is cut short, or something follows its end");
  // libpng sets aside as many bytes as a chunk's length claims before it reads them, so a
  // few bytes claiming a 2 GiB text chunk would cost 2 GiB (in the browser, for real) just to
  // be refused. Every chunk is made to lie within the file first, and to end at its end.
  for (size_t at = 8;;) {
    const uint32_t length = bigEndian32(bytes + at);
    if (length > size - at - 12)
      return failure("it is a damaged PNG (a chunk claims " + std::to_string(length) + " bytes, more than the file holds)");
    const bool last = std::memcmp(bytes + at + 4, "IEND", 4) == 0;
    at += 12 + size_t(length);
    if (last != (at == size)) return failure("it is a damaged PNG: it is cut short, or something follows its end");
    if (last) break;
    if (size - at < 12) return failure("it is a damaged PNG: it is cut short, or something follows its end");
  }

  // The simplified reader keeps libpng's errors and warnings in image.message and prints
  // nothing, so the game's own one-line message is all that reaches standard error.
  PngImage png;
  if (!png_image_begin_read_from_memory(&png.image, bytes, size))
    return failure(std::string("it is a damaged PNG (") + png.image.message + ")");
  if (isSixteenBitInterlaced(bytes)) {
    std::vector<uint8_t> twin;
    const std::string reason = nonInterlacedTwin(bytes, size, twin);
    if (!reason.empty()) return failure("it is a damaged PNG (" + reason + ")");
    return decodePng(twin.data(), twin.size());
  }
  // Left to itself the reader takes 16-bit samples in a file that names no colour space as
  // linear light and brightens them on the way to 8 bits. They are sRGB like 8-bit ones,
  // as viewers and browsers show them; a file's own gAMA or sRGB chunk still decides.
  png.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  // One packed 0xAARRGGBB word a pixel: bytes B, G, R, A in memory on little-endian machines.
  png.image.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  PngDecode out;
  out.width = int(png.image.width);
  out.height = int(png.image.height);
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  if (!png_image_finish_read(&png.image, nullptr, out.pixels.data(), 0, nullptr))
    return failure(std::string("it is a damaged PNG (") + png.image.message + ")");
  return out;
}

PngDecode readPng(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) return failure("no such file");
  if (fs::is_directory(st)) return failure("it is a directory, not a picture");
  if (!fs::is_regular_file(st)) return failure("it is not a regular file");

  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return failure(std::strerror(errno));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(f, std::fclose);
  std::vector<uint8_t> bytes;
  uint8_t chunk[1 << 16];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, f);
    bytes.insert(bytes.end(), chunk, chunk + n);
    if (bytes.size() > maxPictureFileBytes) return failure("the file is too large to be a picture");
    if (n < sizeof chunk) break;
  }
  if (std::ferror(f)) return failure(std::string("cannot read it: ") + std::strerror(errno));
  return decodePng(bytes.data(), bytes.size());
}

std::string writePng(const uint32_t* pixels, int width, int height, int pitch, bool alpha, const std::string& path) {
  if (!pixels || width <= 0 || height <= 0) return "a picture without pixels cannot be a PNG";
  // Bytes in the order the file keeps them, whatever the machine's own order is.
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(width) * size_t(height) * size_t(channels));
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + size_t(y) * size_t(pitch);
    for (int x = 0; x < width; ++x) {
      const uint32_t p = row[x];
      bytes.insert(bytes.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
      if (alpha) bytes.push_back(uint8_t(p >> 24));
    }
  }
  PngImage png;
  png.image.width = png_uint_32(width);
  png.image.height = png_uint_32(height);
  png.image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // On failure libpng removes what it had written of the file.
  if (!png_image_write_to_file(&png.image, path.c_str(), 0, bytes.data(), 0, nullptr))
    return png.image.message[0] ? png.image.message : std::strerror(errno);
  return {};
}
