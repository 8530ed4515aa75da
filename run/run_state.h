// The run-wide record: what crosses from one screen to the next. Start-up fills it once;
// each screen keeps its own state to itself and reads or writes only this.
#pragma once

#include <array>

#include "gfx/image.h"
#include "gfx/platform.h"
#include "arena/arena.h"
#include "arena/catalogue.h"
#include "run/assets.h"

// What the menu picked and the match is played with: a catalogue map and each fighter's
// roster entry. It lasts the run, so the menu shows it again after every match.
struct Selection {
  int map = 0;
  std::array<int, fighterCount> skins{};
  friend bool operator==(const Selection&, const Selection&) = default;
};

struct RunState {
  Platform* platform = nullptr;  // window, events, clock, randomness
  Image canvas;                  // 480 x 256: every screen draws here
  Assets assets;
  Selection selection;
  // The selected map's theme, resolved by the menu. Slots a theme does not list keep what
  // an earlier one left, so this carries over from map to map.
  ThemeSlots theme;
  PictureCache themePictures;
  bool launched = false;  // the title has been left; it never shows again
  // Matches won by each fighter this run; a draw counts for neither.
  std::array<int, fighterCount> wins{};
};

void initRunState(RunState& s, Platform& platform, Assets assets, Image canvas);
