// Puts the canvas on the window surface at a whole scale, centred with black bars, drawing
// and sending only the parts of the canvas that changed since the last frame reached the
// screen. SdlPlatform calls it from present and show; tests drive it on plain surfaces.
#pragma once

#include <SDL.h>

#include <vector>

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

 private:
  void drawAll(SDL_Surface* target);

  SurfacePtr sent_;  // the canvas as it was last drawn onto the target
  Scaling scaling_;
  bool full_ = true;
  bool changedAll_ = false;
  int targetW_ = 0, targetH_ = 0;
  std::vector<SDL_Rect> changed_;
};

// Replicates the canvas rectangle `area` (canvas pixels) into k x k blocks on the target at
// the scaling's offset, clipped to the target. Both surfaces hold 32-bit pixels of one layout.
void replicate(const SDL_Surface* canvas, SDL_Surface* target, const Scaling& s, SDL_Rect area);
