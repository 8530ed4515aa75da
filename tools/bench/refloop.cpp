// pebbleclash-refloop [sharp|fill]: the least a window of the game's kind can cost at 60
// frames per second. scripts/bench-cpu measures the game against it. Each frame copies one
// background onto the 480 x 256 canvas, scales it with the game's own code into the
// full-screen window surface, in the game's own default mode (fill) unless told otherwise,
// sends the whole window and waits for the next frame; the event queue is drained because a
// window that never reads it is no fair reference. On 1920 x 1024 both modes are the same
// 4x replication; on 1366 x 768 fill resamples to 1366 x 729 and sharp replicates at 2x.
// Run from assets/; a quit request (SIGTERM included) ends it.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "gfx/image.h"
#include "sdl/presenter.h"
#include "sdl/sdl_platform.h"
#include "sdl/surface_view.h"

namespace {

int fail(const char* what) {
  std::fprintf(stderr, "pebbleclash-refloop: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "fill";
  if (argc > 2 || (mode != "sharp" && mode != "fill")) {
    std::fprintf(stderr, "usage: pebbleclash-refloop [sharp|fill]\n");
    return 2;
  }
  // The same hint as the game: a plain shared-memory window surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return fail("cannot start SDL");
  int status = 0;
  try {
    const Image background = loadImage("maps/jungle/jungleBackground.png");
    const SurfacePtr backgroundSurface = surfaceOver(background);
    SDL_Window* window = SDL_CreateWindow("Pebbleclash reference loop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          windowW, windowH, SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) return fail("cannot open the window");
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws || ws->format->BytesPerPixel != 4) return fail("no 32-bit window surface");
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 480, 256, 32, ws->format->format);
    if (!canvas) return fail("cannot create the canvas");

    const Scaling scaling = scalingFor(mode == "fill" ? ScalingMode::Fill : ScalingMode::Sharp, ws->w, ws->h);
    Fill fill;
    const uint64_t freq = SDL_GetPerformanceFrequency(), period = freq / 60;
    uint64_t next = SDL_GetPerformanceCounter();
    for (bool running = true; running;) {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) running = false;
      SDL_BlitSurface(backgroundSurface.get(), nullptr, canvas, nullptr);
      SDL_LockSurface(ws);
      drawScaled(pixelRows(canvas), pixelRows(ws), scaling, fill);
      SDL_UnlockSurface(ws);
      SDL_UpdateWindowSurface(window);

      next += period;
      const uint64_t now = SDL_GetPerformanceCounter();
      if (now >= next) {
        next = now;  // late: start the schedule afresh
      } else {
        SDL_Delay(uint32_t((next - now) * 1000 / freq));
        while (SDL_GetPerformanceCounter() < next) SDL_Delay(1);
      }
    }
    SDL_FreeSurface(canvas);
    SDL_DestroyWindow(window);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pebbleclash-refloop: %s\n", e.what());
    status = 1;
  }
  SDL_Quit();
  return status;
}
