// Decoded pictures as plain 32-bit pixel buffers: loading, alpha blitting, mirroring, filled
// rectangles. Used by every screen and by the simulation's draw calls; needs no window, no
// display and no media library, so the same code runs wherever a C++ compiler does.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/rect.h"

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
//
// Pixels are 32-bit words 0xAARRGGBB in the machine's own byte order (SDL calls the layout
// ARGB8888; on a little-endian machine the bytes run B, G, R, A), row after row from the
// top, row y starting at pixels() + y * pitch(). A picture without alpha (hasAlpha() false)
// is opaque: its top byte means nothing (SDL's XRGB8888) and everything here keeps it 0xff.
class Image {
 public:
  Image() = default;

  // A fresh opaque black picture, in the 32-bit XRGB layout the window normally uses.
  static Image opaque(int w, int h);
  // A fresh fully transparent picture with per-pixel alpha.
  static Image transparent(int w, int h);

  int width() const { return buffer_ ? buffer_->width : 0; }
  int height() const { return buffer_ ? buffer_->height : 0; }
  bool empty() const { return !buffer_; }
  bool hasAlpha() const { return buffer_ && buffer_->alpha; }

  // The raw pixels, null for an empty Image. Writing through them changes every copy of the
  // handle, as the drawing calls do.
  const uint32_t* pixels() const { return buffer_ ? buffer_->pixels.data() : nullptr; }
  uint32_t* pixels() { return buffer_ ? buffer_->pixels.data() : nullptr; }
  // The distance from one row to the next, in pixels (not bytes).
  int pitch() const { return buffer_ ? buffer_->pitch : 0; }

  // Outside the picture argb gives 0 and setArgb does nothing.
  Rgb pixel(int x, int y) const;
  uint32_t argb(int x, int y) const;  // 0xAARRGGBB; an opaque picture's alpha reads 0xff
  void setArgb(int x, int y, uint32_t argb);

  friend bool operator==(const Image& a, const Image& b) { return a.buffer_ == b.buffer_; }

 private:
  struct Buffer {
    int width = 0, height = 0, pitch = 0;
    bool alpha = false;
    std::vector<uint32_t> pixels;
    Buffer(int w, int h, bool a, std::vector<uint32_t> px);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
  };
  Image(int w, int h, bool alpha, std::vector<uint32_t> pixels);
  friend Image loadImage(const std::string& path);

  std::shared_ptr<Buffer> buffer_;
};

// How many pixel buffers are alive in this process (all the copies of one handle share
// one), so that a long run can show it makes no more than it frees.
long liveImageBuffers();

// Decodes a PNG file, path relative to the working directory. A picture in which every
// pixel is opaque comes back without alpha, so that drawing it is a straight copy; any other
// keeps its alpha and is blended. Samples of 16 bits are read as sRGB, as 8-bit ones are,
// unless the file gives a colour space of its own (an sRGB or gAMA chunk).
// Throws AssetError naming the file and the decoder's reason.
Image loadImage(const std::string& path);

// Writes a picture as an 8-bit PNG: RGB for an opaque picture, RGBA for one with alpha.
// Throws AssetError on failure.
void savePng(const Image& image, const std::string& path);

PixelRect boxOf(const Image& image);
Image mirrored(const Image& image);
// The same picture in greys, darkened, alpha kept: how the banner shows the one who lost.
Image greyed(const Image& image);
// The part of a picture under r, as a picture of r's size with the same kind of pixels;
// whatever of r lies outside the picture is left transparent (black when opaque).
Image cropped(const Image& image, const PixelRect& r);

// Blends src over dst with its top-left corner at (x, y); what falls outside dst is clipped.
// The blend is SDL 2.26's, to the bit, on the x86-64 path (its SDL_BLENDMODE_BLEND for a
// 32-bit picture with alpha): each colour c = (s * a >> 8) + (d * (255 - a) >> 8), and on a
// target with alpha a' = (a * 255 >> 8) + (d' * (255 - a) >> 8), where alpha 0 leaves the
// target as it is and alpha 255 copies the pixel. An opaque src is copied.
void blit(const Image& src, Image& dst, int x, int y);

// Fills an opaque colour, clipped to the target; a rectangle of width 0 fills nothing.
void fillRect(Image& target, const PixelRect& r, Rgb colour);
