#include "gfx/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "gfx/png.h"

namespace {

void freeSurface(SDL_Surface* s) { SDL_FreeSurface(s); }

SDL_Surface* checked(SDL_Surface* s, const char* what) {
  if (!s) throw AssetError(std::string(what) + ": " + SDL_GetError());
  return s;
}

bool anyTranslucent(SDL_Surface* argb) {
  SDL_LockSurface(argb);
  bool found = false;
  for (int y = 0; y < argb->h && !found; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      if ((row[x] >> 24) != 0xff) {
        found = true;
        break;
      }
    }
  }
  SDL_UnlockSurface(argb);
  return found;
}

}  // namespace

Image::Image(SDL_Surface* adopted) : surface_(adopted, freeSurface) {}

Image Image::opaque(int w, int h) {
  SDL_Surface* s = checked(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888), "create picture");
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  return Image(s);
}

Image Image::transparent(int w, int h) {
  SDL_Surface* s = checked(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), "create picture");
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  SDL_FillRect(s, nullptr, 0);
  return Image(s);
}

int Image::width() const { return surface_ ? surface_->w : 0; }
int Image::height() const { return surface_ ? surface_->h : 0; }
bool Image::hasAlpha() const { return surface_ && surface_->format->Amask != 0; }

uint32_t Image::argb(int x, int y) const {
  SDL_Surface* s = surface_.get();
  SDL_LockSurface(s);
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t raw = 0;
  std::memcpy(&raw, p, std::min<int>(4, s->format->BytesPerPixel));
  SDL_UnlockSurface(s);
  uint8_t r, g, b, a;
  SDL_GetRGBA(raw, s->format, &r, &g, &b, &a);
  return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

Rgb Image::pixel(int x, int y) const {
  uint32_t v = argb(x, y);
  return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

void Image::setArgb(int x, int y, uint32_t v) {
  SDL_Surface* s = surface_.get();
  uint32_t mapped = SDL_MapRGBA(s->format, uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24));
  SDL_Rect r{x, y, 1, 1};
  SDL_FillRect(s, &r, mapped);
}

Image loadImage(const std::string& path) {
  PngDecode png = readPng(path);
  if (!png.surface) throw AssetError("cannot load picture \"" + path + "\": " + png.error);
  SDL_Surface* argb = png.surface;  // decoded straight into ARGB8888
  if (anyTranslucent(argb)) {
    SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_BLEND);
    return Image(argb);
  }
  Image argbImage(argb);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB888, 0);
  if (!rgb) throw AssetError("cannot load picture \"" + path + "\": " + SDL_GetError());
  SDL_SetSurfaceBlendMode(rgb, SDL_BLENDMODE_NONE);
  return Image(rgb);
}

void savePng(const Image& image, const std::string& path) {
  if (IMG_SavePNG(image.surface(), path.c_str()) != 0) {
    throw AssetError("cannot write picture \"" + path + "\": " + IMG_GetError());
  }
}

PixelRect boxOf(const Image& image) { return {0, 0, image.width(), image.height()}; }

Image mirrored(const Image& image) {
  SDL_Surface* src = image.surface();
  SDL_Surface* dst = checked(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, src->format->format), "mirror picture");
  SDL_BlendMode mode;
  SDL_GetSurfaceBlendMode(src, &mode);
  SDL_SetSurfaceBlendMode(dst, mode);
  SDL_LockSurface(src);
  SDL_LockSurface(dst);
  const int bpp = src->format->BytesPerPixel;
  for (int y = 0; y < src->h; ++y) {
    const uint8_t* in = static_cast<const uint8_t*>(src->pixels) + y * src->pitch;
    uint8_t* out = static_cast<uint8_t*>(dst->pixels) + y * dst->pitch;
    for (int x = 0; x < src->w; ++x) std::memcpy(out + (src->w - 1 - x) * bpp, in + x * bpp, bpp);
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(src);
  return Image(dst);
}

namespace {

// An opaque picture onto a surface of its own layout is a plain copy of pixels, which is
// what SDL does for it too, only row by row through its own copy loop. It is the blit of
// every frame's full-canvas picture, so it goes straight to memcpy.
bool plainCopy(SDL_Surface* s, SDL_Surface* d) {
  SDL_BlendMode mode;
  Uint8 alpha = 0, r = 0, g = 0, b = 0;
  SDL_GetSurfaceBlendMode(s, &mode);
  SDL_GetSurfaceAlphaMod(s, &alpha);
  SDL_GetSurfaceColorMod(s, &r, &g, &b);
  return mode == SDL_BLENDMODE_NONE && !SDL_HasColorKey(s) && alpha == 255 && r == 255 && g == 255 && b == 255 &&
         s->format->format == d->format->format && s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s) &&
         !SDL_MUSTLOCK(d) && d->clip_rect.x == 0 && d->clip_rect.y == 0 && d->clip_rect.w == d->w &&
         d->clip_rect.h == d->h;
}

}  // namespace

void blit(const Image& src, Image& dst, int x, int y) {
  SDL_Surface* s = src.surface();
  SDL_Surface* d = dst.surface();
  if (plainCopy(s, d)) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + s->w, d->w), y1 = std::min(y + s->h, d->h);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t bytes = size_t(x1 - x0) * 4;
    for (int row = y0; row < y1; ++row)
      std::memcpy(static_cast<uint8_t*>(d->pixels) + size_t(row) * d->pitch + size_t(x0) * 4,
                  static_cast<const uint8_t*>(s->pixels) + size_t(row - y) * s->pitch + size_t(x0 - x) * 4, bytes);
    return;
  }
  SDL_Rect at{x, y, src.width(), src.height()};  // SDL clips and may rewrite this copy
  SDL_BlitSurface(s, nullptr, d, &at);
}

void fillRect(Image& target, const PixelRect& r, Rgb colour) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, target.width()), y1 = std::min(r.y + r.h, target.height());
  if (x0 >= x1 || y0 >= y1) return;
  SDL_Surface* s = target.surface();
  SDL_Rect clipped{x0, y0, x1 - x0, y1 - y0};
  SDL_FillRect(s, &clipped, SDL_MapRGB(s->format, colour.r, colour.g, colour.b));
}
