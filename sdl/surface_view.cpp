#include "sdl/surface_view.h"

#include <stdexcept>
#include <string>

namespace {

uint32_t formatOf(const Image& picture) {
  return picture.hasAlpha() ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
}

}  // namespace

SurfacePtr surfaceOver(const Image& picture) {
  if (picture.empty()) throw std::runtime_error("no picture to show");
  // SDL wants a mutable pointer; nothing here writes through it.
  void* pixels = const_cast<uint32_t*>(picture.pixels());
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels, picture.width(), picture.height(), 32, picture.pitch() * 4,
                                                  formatOf(picture)));
  if (!s) throw std::runtime_error(std::string("cannot hand a picture to SDL: ") + SDL_GetError());
  SDL_SetSurfaceBlendMode(s.get(), picture.hasAlpha() ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  return s;
}

bool isSurfaceOver(const SDL_Surface* s, const Image& picture) {
  return s && s->pixels == picture.pixels() && s->w == picture.width() && s->h == picture.height() &&
         s->pitch == picture.pitch() * 4 && s->format->format == formatOf(picture);
}
