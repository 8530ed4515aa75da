#include "tests/support/scripted_platform.h"

#include <SDL.h>

Event keyDown(int key) { return {Event::Kind::KeyDown, key}; }
Event keyUp(int key) { return {Event::Kind::KeyUp, key}; }
Event click(int button) { return {Event::Kind::MouseDown, 0, button}; }
Event quitRequest() { return {Event::Kind::Quit}; }
Event padDown(int fighter, PadButton b) { return {Event::Kind::PadDown, 0, 0, fighter, b}; }
Event padUp(int fighter, PadButton b) { return {Event::Kind::PadUp, 0, 0, fighter, b}; }

ScriptedFrame& ScriptedPlatform::frame(size_t n) {
  if (frames.size() <= n) frames.resize(n + 1);
  return frames[n];
}

std::vector<Event> ScriptedPlatform::drainEvents() {
  if (size_t(drains) >= frames.size()) throw ScriptEnded{};
  return frames[drains++].events;
}

std::optional<CanvasPoint> ScriptedPlatform::mousePosition() {
  return size_t(drains) < frames.size() ? frames[drains].mouse : std::nullopt;
}

void ScriptedPlatform::present(const Image& canvas) {
  ++presents;
  SDL_Surface* copy = SDL_ConvertSurface(canvas.surface(), canvas.surface()->format, 0);
  lastPresented = Image(copy);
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
