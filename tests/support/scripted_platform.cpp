#include "tests/support/scripted_platform.h"

#include <algorithm>

Image copyOf(const Image& picture) {
  Image copy = picture.hasAlpha() ? Image::transparent(picture.width(), picture.height())
                                  : Image::opaque(picture.width(), picture.height());
  for (int y = 0; y < picture.height(); ++y) {
    const uint32_t* row = picture.pixels() + size_t(y) * picture.pitch();
    std::copy(row, row + picture.width(), copy.pixels() + size_t(y) * copy.pitch());
  }
  return copy;
}

Event keyDown(int key) { return {Event::Kind::KeyDown, key}; }
Event keyUp(int key) { return {Event::Kind::KeyUp, key}; }
namespace {

// No platform gives a click this position, so it can stand for "where the pointer is".
constexpr CanvasPoint atThePointer{-1, -1};

}  // namespace

Event click(int button) { return clickAt(atThePointer, button); }
Event clickAt(std::optional<CanvasPoint> at, int button) {
  return {Event::Kind::MouseDown, 0, button, 0, PadButton::South, at};
}

std::vector<Event> delivered(const ScriptedFrame& frame) {
  std::vector<Event> events = frame.events;
  for (Event& e : events)
    if (e.kind == Event::Kind::MouseDown && e.at == atThePointer) e.at = frame.mouse;
  return events;
}
Event quitRequest() { return {Event::Kind::Quit}; }
Event padDown(int fighter, PadButton b) { return {Event::Kind::PadDown, 0, 0, fighter, b}; }
Event padUp(int fighter, PadButton b) { return {Event::Kind::PadUp, 0, 0, fighter, b}; }

ScriptedFrame& ScriptedPlatform::frame(size_t n) {
  if (frames.size() <= n) frames.resize(n + 1);
  return frames[n];
}

std::vector<Event> ScriptedPlatform::drainEvents() {
  if (size_t(drains) >= frames.size()) throw ScriptEnded{};
  return delivered(frames[drains++]);
}

std::optional<CanvasPoint> ScriptedPlatform::mousePosition() {
  return size_t(drains) < frames.size() ? frames[drains].mouse : std::nullopt;
}

void ScriptedPlatform::present(const Image& canvas) {
  ++presents;
  lastPresented = copyOf(canvas);
}

int ScriptedPlatform::uniform(int lo, int) {
  const int v = draws.empty() ? lo : draws[size_t(randomCalls) % draws.size()];
  ++randomCalls;
  return v;
}

void ScriptedPlatform::quit() {
  quitCalled = true;
  throw QuitRequested{};
}
