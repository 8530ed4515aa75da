#include "screens/title.h"

#include <SDL_keycode.h>

#include "run/run_state.h"

namespace {

// Space, or what a controller player reaches for first: A or Start.
bool launches(const Event& e) {
  if (e.kind == Event::Kind::KeyDown) return e.key == SDLK_SPACE;
  return e.kind == Event::Kind::PadDown && (e.pad == PadButton::South || e.pad == PadButton::Start);
}

}  // namespace

bool titleFrame(RunState& s) {
  if (s.launched) return false;
  // Only Space (or A or Start) goes on to the menu; a close request ends the run here as
  // everywhere, since a window with a close button that does nothing cannot be closed.
  for (const Event& e : s.platform->drainEvents()) {
    if (e.kind == Event::Kind::Quit) s.platform->quit();
    if (launches(e)) s.launched = true;
  }
  // The frame that leaves still shows the title once.
  blit(s.assets.titleImg, s.canvas, 0, 0);
  s.platform->present(s.canvas);
  s.platform->show();
  return !s.launched;
}

void title(RunState& s) {
  if (s.launched) return;
  bool more = true;
  while (more) {
    more = titleFrame(s);
    // The title is one still picture: paced like every screen, it costs next to nothing.
    s.platform->limitFrameRate(framesPerSecond);
  }
}
