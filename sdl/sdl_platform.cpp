#include "sdl/sdl_platform.h"

#include <SDL_image.h>

#include <cstring>
#include <stdexcept>

SdlPlatform::SdlPlatform() : random_(std::random_device{}()) {
  // Without a GPU SDL's default window surface goes through a software OpenGL driver and
  // costs several milliseconds a frame; a plain shared-memory surface costs a fraction of
  // one. A player's own setting of the hint in the environment still wins.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  IMG_Init(IMG_INIT_PNG);
}

SdlPlatform::~SdlPlatform() {
  if (window_) SDL_DestroyWindow(window_);
  IMG_Quit();
  SDL_Quit();
}

void SdlPlatform::openWindow(const char* caption, WindowMode) {
  window_ = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH,
                             SDL_WINDOW_FULLSCREEN);
  if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
}

void SdlPlatform::setIcon(const Image& icon) { SDL_SetWindowIcon(window_, icon.surface()); }

Image SdlPlatform::createCanvas(int w, int h) {
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  uint32_t format = SDL_PIXELFORMAT_RGB888;
  if (ws && ws->format->BytesPerPixel == 4 && ws->format->Amask == 0) format = ws->format->format;
  SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  if (!c) throw std::runtime_error(std::string("cannot create the canvas: ") + SDL_GetError());
  SDL_SetSurfaceBlendMode(c, SDL_BLENDMODE_NONE);
  SDL_FillRect(c, nullptr, SDL_MapRGB(c->format, 0, 0, 0));
  return Image(c);
}

std::vector<Event> SdlPlatform::drainEvents() {
  std::vector<Event> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: events.push_back({Event::Kind::Quit}); break;
      case SDL_KEYDOWN:
        // A held key gives one key-down, not a stream of them.
        if (!e.key.repeat) events.push_back({Event::Kind::KeyDown, e.key.keysym.sym});
        break;
      case SDL_KEYUP: events.push_back({Event::Kind::KeyUp, e.key.keysym.sym}); break;
      case SDL_MOUSEBUTTONDOWN: events.push_back({Event::Kind::MouseDown, 0, e.button.button}); break;
      default: break;
    }
  }
  return events;
}

MousePosition SdlPlatform::mousePosition() {
  MousePosition m;
  SDL_GetMouseState(&m.x, &m.y);
  return m;
}

void replicate4x(const SDL_Surface* canvas, SDL_Surface* window) {
  const int w = canvas->w, h = canvas->h;
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(canvas->pixels) + y * canvas->pitch);
    uint8_t* firstRow = static_cast<uint8_t*>(window->pixels) + size_t(4 * y) * window->pitch;
    uint32_t* out = reinterpret_cast<uint32_t*>(firstRow);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      out[0] = p;
      out[1] = p;
      out[2] = p;
      out[3] = p;
      out += 4;
    }
    const size_t rowBytes = size_t(w) * 16;
    for (int k = 1; k < 4; ++k) std::memcpy(firstRow + size_t(k) * window->pitch, firstRow, rowBytes);
  }
}

void SdlPlatform::present(const Image& canvas) {
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  if (!ws) return;
  SDL_Surface* cs = canvas.surface();
  if (ws->format->format == cs->format->format && ws->w >= 4 * cs->w && ws->h >= 4 * cs->h) {
    SDL_LockSurface(ws);
    replicate4x(cs, ws);
    SDL_UnlockSurface(ws);
  } else {
    // A display whose layout differs from the canvas: slower, but the same picture.
    SDL_Rect dst{0, 0, 4 * cs->w, 4 * cs->h};
    SDL_BlitScaled(cs, nullptr, ws, &dst);
  }
}

void SdlPlatform::show() { SDL_UpdateWindowSurface(window_); }

void SdlPlatform::limitFrameRate(int fps) {
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / uint64_t(fps);
  uint64_t now = SDL_GetPerformanceCounter();
  // A frame that ran late starts the schedule afresh instead of rushing to catch up.
  if (nextFrame_ == 0 || now > nextFrame_ + period) nextFrame_ = now;
  while (now < nextFrame_) {
    const uint64_t ms = (nextFrame_ - now) * 1000 / freq;
    SDL_Delay(ms > 0 ? uint32_t(ms) : 1);
    now = SDL_GetPerformanceCounter();
  }
  nextFrame_ += period;
}

int SdlPlatform::uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

void SdlPlatform::quit() { throw QuitRequested{}; }
