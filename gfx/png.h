// Reads a PNG file into a fresh 32-bit ARGB surface, refusing anything that is not a sound
// PNG of a sane size with one plain reason. loadImage calls it; nothing else decodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

// The largest picture the game agrees to decode: far beyond the 480 x 256 canvas, and
// small enough that a forged header can never make it allocate more than 16 MiB of pixels.
inline constexpr uint64_t maxPicturePixels = uint64_t{2048} * 2048;
// A compressed file larger than this cannot hold a picture within the pixel limit.
inline constexpr uint64_t maxPictureFileBytes = uint64_t{32} << 20;

// The result of a decode: a surface the caller owns, or the reason there is none.
struct PngDecode {
  SDL_Surface* surface = nullptr;
  std::string error;
};

// Decodes PNG bytes held in memory. Never prints anything: libpng's own complaints become
// the returned reason.
PngDecode decodePng(const uint8_t* bytes, size_t size);

// Reads and decodes the file at `path`; the reason names what is wrong with the file
// (missing, a directory, unreadable, empty, another format, damaged, too large).
PngDecode readPng(const std::string& path);
