#include "sdl/focus_gate.h"

#include <algorithm>

namespace {

bool contains(const std::vector<int32_t>& keys, int32_t key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

void erase(std::vector<int32_t>& keys, int32_t key) { keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end()); }

}  // namespace

void FocusGate::keyDown(int32_t key, std::vector<Event>& out) {
  if (contains(stale, key)) return;
  if (!contains(held, key)) held.push_back(key);
  out.push_back({Event::Kind::KeyDown, key});
}

void FocusGate::keyUp(int32_t key, std::vector<Event>& out) {
  if (contains(stale, key)) {
    erase(stale, key);  // its press never reached the game, so neither does its release
    return;
  }
  erase(held, key);
  out.push_back({Event::Kind::KeyUp, key});
}

void FocusGate::mouseDown(int button, std::optional<CanvasPoint> at, std::vector<Event>& out) {
  if (focused) out.push_back({Event::Kind::MouseDown, 0, button, 0, PadButton::South, at});
}

void FocusGate::focusLost(std::vector<Event>& out) {
  focused = false;
  for (int32_t key : held) out.push_back({Event::Kind::KeyUp, key});
  held.clear();
  out.push_back({Event::Kind::FocusLost});
}

void FocusGate::focusGained(const std::vector<int32_t>& downNow) {
  focused = true;
  stale = downNow;
}
