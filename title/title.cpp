#include <SDL_keycode.h>

#include "app/screens.h"

void title(RunState& s) {
  while (!s.launched) {
    // Only Space leaves; a window-close request here is deliberately ignored.
    for (const Event& e : s.platform->drainEvents())
      if (e.kind == Event::Kind::KeyDown && e.key == SDLK_SPACE) s.launched = true;
    blit(s.assets.titleImg, s.unscaledWindow, 0, 0);
    s.platform->present(s.unscaledWindow);
    s.platform->show();
  }
}
