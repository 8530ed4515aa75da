#include "screens/sounds.h"

#include <algorithm>

#include "gfx/keys.h"
#include "run/run_state.h"

// The match's event kinds lead the effects in the same order.
static_assert(int(Effect::Shot) == int(EventKind::Shot) && int(Effect::Draw) == int(EventKind::Draw) &&
              int(Effect::PickupHealth) == int(EventKind::PickupHealth));

Effect effectFor(EventKind kind) { return Effect(int(kind)); }

int panFor(int x) {
  if (x == noEventX) return 0;
  constexpr int middle = canvasW / 2;
  return std::clamp((x - middle) * panLimit / middle, -panLimit, panLimit);
}

void playEvents(Platform& platform, const FrameEvents& events) {
  for (const MatchEvent& e : events) platform.play(effectFor(e.kind), panFor(e.x));
}

namespace {

void choose(RunState& run, const SoundChoice& c) {
  run.sound = c;
  run.platform->setSound(c);
}

}  // namespace

bool soundKey(RunState& run, const Event& e) {
  if (e.kind != Event::Kind::KeyDown) return false;
  SoundChoice c = run.sound;
  switch (e.key) {
    case key::m: c.muted = !c.muted; break;
    case key::minus:
    case key::keypadMinus: c.volume = std::max(0, c.volume - volumeStep); break;
    case key::equals:
    case key::plus:
    case key::keypadPlus: c.volume = std::min(volumeMax, c.volume + volumeStep); break;
    default: return false;
  }
  choose(run, c);
  return true;
}

void toggleMute(RunState& run) { choose(run, {!run.sound.muted, run.sound.volume}); }
