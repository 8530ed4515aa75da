// The Platform of the real game: SDL's full-screen window, event queue, mouse and timer,
// and a seeded random generator. Start-up creates one; its destructor closes everything.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "gfx/platform.h"

inline constexpr int windowW = 1920;
inline constexpr int windowH = 1024;

enum class WindowMode { DesktopFullscreen, Windowed };

// Starts SDL's video, events and timer; the window comes later, once the pictures are in.
class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens the window with its caption, full screen on the desktop unless asked for a
  // window; throws on failure.
  void openWindow(const char* caption, WindowMode mode = WindowMode::DesktopFullscreen);
  void setIcon(const Image& icon);
  // The canvas, in the window surface's own pixel layout so that presenting is a copy.
  Image createCanvas(int w, int h);

  std::vector<Event> drainEvents() override;
  MousePosition mousePosition() override;
  void present(const Image& canvas) override;
  void show() override;
  void limitFrameRate(int fps) override;
  int uniform(int lo, int hi) override;
  [[noreturn]] void quit() override;

 private:
  SDL_Window* window_ = nullptr;
  uint64_t nextFrame_ = 0;  // performance-counter tick the next frame may start at
  std::mt19937 random_;
};

// Replicates every canvas pixel into a 4 x 4 block of the target: one widened row, then
// three copies of it. Both surfaces hold 32-bit pixels of the same layout.
void replicate4x(const SDL_Surface* canvas, SDL_Surface* window);
