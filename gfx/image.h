// Decoded pictures over SDL surfaces: loading, alpha blitting, mirroring, filled rectangles.
// Used by every screen and by the simulation's draw calls; needs no window or display.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "gfx/rect.h"

struct SDL_Surface;

// A picture that cannot be loaded. Nothing in the game recovers from it: the entry point
// prints the message and exits with status 1.
struct AssetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A shared handle: copies refer to the same pixels, and == asks whether two handles are the
// same picture (the power-up tells its kind that way). An empty Image holds nothing.
class Image {
 public:
  Image() = default;
  explicit Image(SDL_Surface* adopted);

  // A fresh opaque black picture, in the 32-bit XRGB layout the window normally uses.
  static Image opaque(int w, int h);
  // A fresh fully transparent picture with per-pixel alpha.
  static Image transparent(int w, int h);

  int width() const;
  int height() const;
  bool empty() const { return !surface_; }
  bool hasAlpha() const;
  SDL_Surface* surface() const { return surface_.get(); }

  Rgb pixel(int x, int y) const;
  uint32_t argb(int x, int y) const;  // 0xAARRGGBB
  void setArgb(int x, int y, uint32_t argb);

  friend bool operator==(const Image& a, const Image& b) { return a.surface_ == b.surface_; }

 private:
  std::shared_ptr<SDL_Surface> surface_;
};

// Decodes a PNG file, path relative to the working directory. Pictures are converted once
// here so that every later blit is a straight copy or a plain alpha blend: opaque pictures
// to the canvas layout, pictures with transparency to ARGB8888.
// Throws AssetError naming the file and the decoder's reason.
Image loadImage(const std::string& path);

// Writes a picture as PNG; throws AssetError on failure.
void savePng(const Image& image, const std::string& path);

PixelRect boxOf(const Image& image);
Image mirrored(const Image& image);

// Blends src over dst with its top-left corner at (x, y); what falls outside dst is clipped.
void blit(const Image& src, Image& dst, int x, int y);

// Fills an opaque colour, clipped to the target; a rectangle of width 0 fills nothing.
void fillRect(Image& target, const PixelRect& r, Rgb colour);
