// Reads a PNG file into 32-bit ARGB pixels, refusing anything that is not a sound PNG of a
// sane size with one plain reason, and writes pixels back as PNG. loadImage and savePng call
// them; nothing else decodes or encodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest picture the game agrees to decode: far beyond the 480 x 256 canvas, and
// small enough that a forged header can never make it allocate more than 16 MiB of pixels.
inline constexpr uint64_t maxPicturePixels = uint64_t{2048} * 2048;
// The widest and tallest: libpng keeps two rows of up to 8 bytes a pixel, so a picture one
// pixel tall and maxPicturePixels wide would cost it 64 MiB more.
inline constexpr uint32_t maxPictureSide = 16384;
// A compressed file larger than this cannot hold a picture within the pixel limit.
inline constexpr uint64_t maxPictureFileBytes = uint64_t{32} << 20;

// The result of a decode: width x height words 0xAARRGGBB, row after row with no gaps, or
// the reason there are none (error is empty exactly when the decode worked).
struct PngDecode {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  std::string error;
};

// Decodes PNG bytes held in memory. Never prints anything: libpng's own complaints become
// the returned reason.
PngDecode decodePng(const uint8_t* bytes, size_t size);

// Reads and decodes the file at `path`; the reason names what is wrong with the file
// (missing, a directory, unreadable, empty, another format, damaged, too large).
PngDecode readPng(const std::string& path);

// Writes width x height pixels (words 0xAARRGGBB, rows `pitch` pixels apart) to `path` as an
// 8-bit PNG, RGBA when `alpha` and RGB otherwise. Returns the reason it could not, or "".
std::string writePng(const uint32_t* pixels, int width, int height, int pitch, bool alpha, const std::string& path);
