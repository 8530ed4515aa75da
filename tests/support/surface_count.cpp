#include "tests/support/surface_count.h"

#include <SDL.h>

#include <atomic>

namespace {
std::atomic<long> live{0};

SDL_Surface* counted(SDL_Surface* s) {
  if (s) ++live;
  return s;
}
}  // namespace

long liveSurfaces() { return live.load(); }

extern "C" {
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32);
SDL_Surface* __real_SDL_CreateRGBSurfaceWithFormat(Uint32, int, int, int, Uint32);
SDL_Surface* __real_SDL_CreateRGBSurfaceFrom(void*, int, int, int, int, Uint32, Uint32, Uint32, Uint32);
SDL_Surface* __real_SDL_CreateRGBSurfaceWithFormatFrom(void*, int, int, int, int, Uint32);
SDL_Surface* __real_SDL_ConvertSurface(SDL_Surface*, const SDL_PixelFormat*, Uint32);
SDL_Surface* __real_SDL_ConvertSurfaceFormat(SDL_Surface*, Uint32, Uint32);
SDL_Surface* __real_SDL_DuplicateSurface(SDL_Surface*);
void __real_SDL_FreeSurface(SDL_Surface*);

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int w, int h, int depth, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
  return counted(__real_SDL_CreateRGBSurface(flags, w, h, depth, r, g, b, a));
}
SDL_Surface* __wrap_SDL_CreateRGBSurfaceWithFormat(Uint32 flags, int w, int h, int depth, Uint32 format) {
  return counted(__real_SDL_CreateRGBSurfaceWithFormat(flags, w, h, depth, format));
}
SDL_Surface* __wrap_SDL_CreateRGBSurfaceFrom(void* pixels, int w, int h, int depth, int pitch, Uint32 r, Uint32 g,
                                             Uint32 b, Uint32 a) {
  return counted(__real_SDL_CreateRGBSurfaceFrom(pixels, w, h, depth, pitch, r, g, b, a));
}
SDL_Surface* __wrap_SDL_CreateRGBSurfaceWithFormatFrom(void* pixels, int w, int h, int depth, int pitch, Uint32 format) {
  return counted(__real_SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, depth, pitch, format));
}
SDL_Surface* __wrap_SDL_ConvertSurface(SDL_Surface* src, const SDL_PixelFormat* fmt, Uint32 flags) {
  return counted(__real_SDL_ConvertSurface(src, fmt, flags));
}
SDL_Surface* __wrap_SDL_ConvertSurfaceFormat(SDL_Surface* src, Uint32 format, Uint32 flags) {
  return counted(__real_SDL_ConvertSurfaceFormat(src, format, flags));
}
SDL_Surface* __wrap_SDL_DuplicateSurface(SDL_Surface* s) { return counted(__real_SDL_DuplicateSurface(s)); }
void __wrap_SDL_FreeSurface(SDL_Surface* s) {
  // SDL frees a surface only when its last reference goes; nothing here takes extra ones.
  if (s && s->refcount == 1) --live;
  __real_SDL_FreeSurface(s);
}
}
