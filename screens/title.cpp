#include "screens/title.h"

#include "gfx/keys.h"
#include "run/run_state.h"
#include "screens/sounds.h"

namespace {

// Space, Return or a left click, or what a controller player reaches for first: A or Start.
bool launches(const Event& e) {
  switch (e.kind) {
    case Event::Kind::KeyDown: return e.key == key::space || e.key == key::ret;
    case Event::Kind::MouseDown: return e.button == 1;
    case Event::Kind::PadDown: return e.pad == PadButton::South || e.pad == PadButton::Start;
    default: return false;
  }
}

}  // namespace

bool titleFrame(RunState& s) {
  if (s.launched) return false;
  // A close request ends the run here as everywhere, since a window with a close button
  // that does nothing cannot be closed.
  for (const Event& e : s.platform->drainEvents()) {
    if (e.kind == Event::Kind::Quit) s.platform->quit();
    soundKey(s, e);
    if (launches(e) && !s.launched) {
      s.launched = true;
      s.platform->play(Effect::Launch, 0);
    }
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
