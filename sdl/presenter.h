// Puts the canvas on the window surface, sharp (whole scale) or filling (fractional scale,
// crisp blocks), centred with black bars, drawing and sending only the parts of the canvas
// that changed since the last frame reached the screen. SdlPlatform calls it from present
// and show; tests drive it on plain surfaces.
#pragma once

#include <SDL.h>

#include <vector>

#include "sdl/fill.h"
#include "sdl/scaling.h"
#include "sdl/surface_view.h"

class Presenter {
 public:
  // Draws onto the target what differs between the canvas and what was drawn last time, or
  // everything (bars included) when a full redraw is due. The window rectangles it touched
  // pile up until takeChanged.
  void present(const SDL_Surface* canvas, SDL_Surface* target);
  // The next present, or redrawIfInvalid, draws everything: after a resize, a mode switch,
  // an expose or a new window surface.
  void invalidate() { full_ = true; }
  bool invalid() const { return full_; }
  // Draws the last presented canvas again over the whole target, if invalidate was called
  // since; lets show put a whole frame up when the window changed after present.
  void redrawIfInvalid(SDL_Surface* target);
  // The window rectangles drawn since the last call, to send to the screen.
  std::vector<SDL_Rect> takeChanged();
  Scaling scaling() const { return scaling_; }
  // Sharp or fill from the next present on, which then draws everything.
  void setMode(ScalingMode mode);
  ScalingMode mode() const { return mode_; }

 private:
  void drawAll(SDL_Surface* target);
  void drawArea(const PixelRows& canvas, const PixelRows& target, const SDL_Rect& area);
  void fitTo(const SDL_Surface* target, int canvasW, int canvasH);

  // The canvas as it was last drawn onto the target, in its pixel layout.
  std::vector<uint32_t> sent_;
  int sentW_ = 0, sentH_ = 0;
  uint32_t sentFormat_ = 0;
  std::vector<uint64_t> signs_, signsNow_;  // signRows of sent_, and of the canvas now
  bool signed_ = false;                     // whether signs_ holds sent_'s
  std::vector<uint32_t> scratch_;  // a whole window in the canvas's layout, for other displays
  ScalingMode mode_ = ScalingMode::Fill;
  Scaling scaling_;
  Fill fill_;
  bool full_ = true;
  bool changedAll_ = false;
  int targetW_ = 0, targetH_ = 0;
  std::vector<SDL_Rect> changed_;
};

// Replicates the canvas rectangle `area` (canvas pixels) into k x k blocks on the target at
// the scaling's offset, clipped to the target.
void replicate(const PixelRows& canvas, const PixelRows& target, const Scaling& s, SDL_Rect area);
// The same on surfaces that hold 32-bit pixels of one layout.
void replicate(const SDL_Surface* canvas, SDL_Surface* target, const Scaling& s, SDL_Rect area);
PixelRows pixelRows(const SDL_Surface* s);

// The whole canvas at the scaling on the target, with black bars: what a full present shows.
// Both hold 32-bit pixels of one layout; `fill` keeps fill mode's tables from call to call.
void drawScaled(const PixelRows& canvas, const PixelRows& target, const Scaling& s, Fill& fill);
