// SDL surfaces over the game's own pixel buffers, for the SDL calls that want a surface:
// presenting the canvas and setting the window icon. The pictures themselves know nothing of
// SDL; this is the one place that says how their pixels look to it.
#pragma once

#include <SDL.h>

#include <memory>

#include "gfx/image.h"

struct FreeSurface {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

// A surface that shares the picture's pixels (no copy): XRGB8888 (SDL_PIXELFORMAT_RGB888)
// without blending for an opaque picture, ARGB8888 with SDL_BLENDMODE_BLEND for one with
// alpha. It is valid while the picture's pixels live, and freeing it leaves them alone. SDL
// only reads through a surface made from a const picture. Throws std::runtime_error when SDL
// cannot make one, or for an empty picture.
SurfacePtr surfaceOver(const Image& picture);

// Whether `s` is still a view of exactly these pixels, as surfaceOver would make it.
bool isSurfaceOver(const SDL_Surface* s, const Image& picture);
