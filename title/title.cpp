#include <SDL_keycode.h>

#include "app/screens.h"

namespace {

// Space, or what a controller player reaches for first: A or Start.
bool launches(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == SDLK_SPACE;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::South || e.pad == PadButton::Start);
}

}  // namespace

void title(RunState& s) {
  while (!s.launched) {
    // Only Space (or A or Start) goes on to the menu; a close request ends the run here as
    // everywhere, since a window with a close button that does nothing cannot be closed.
    for (const Event& e : s.platform->drainEvents()) {
      if (e.kind == Event::Kind::Quit) s.platform->quit();
      if (launches(e)) s.launched = true;
    }
    blit(s.assets.titleImg, s.unscaledWindow, 0, 0);
    s.platform->present(s.unscaledWindow);
    s.platform->show();
    // The title is one still picture: paced like every screen, it costs next to nothing.
    s.platform->limitFrameRate(framesPerSecond);
  }
}
