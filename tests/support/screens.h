// A run-wide state on the scripted platform, with pictures made in memory (so a test can
// tell them apart on the canvas) and the map themes read from the committed assets.
#pragma once

#include <memory>

#include "run/run_state.h"
#include "screens/game.h"
#include "screens/menu.h"
#include "screens/title.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_platform.h"

struct ScreenRun {
  ScriptedPlatform platform;
  std::unique_ptr<RunState> state = std::make_unique<RunState>();

  ScreenRun() { initRunState(*state, platform, syntheticAssets(), Image::opaque(480, 256)); }
  RunState& s() { return *state; }
  Rgb shown(int x, int y) const { return platform.lastPresented.pixel(x, y); }
};

inline Rgb rgbOf(uint32_t argb) { return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)}; }

inline CanvasPoint atCanvas(int x, int y) { return {x, y}; }
