// The run-wide state every screen shares: pictures, selection, theme, flags, input and the
// running match. Start-up fills it once; the screens read and write it.
#pragma once

#include <array>
#include <vector>

#include "app/assets.h"
#include "gfx/image.h"
#include "gfx/platform.h"
#include "arena/arena.h"
#include "arena/catalogue.h"
#include "match/input.h"
#include "match/world.h"

// Every screen's loop runs at this rate; every duration in the game is counted in its frames.
inline constexpr int framesPerSecond = 60;

struct Selector {
  Image image;
  int x = 0, y = 0;
};

struct RunState {
  Platform* platform = nullptr;  // window, events, clock, randomness
  Image unscaledWindow;          // the 480 x 256 canvas
  Assets assets;

  const Grid* currentMap = nullptr;
  ThemeSlots theme;
  SpawnPoint player1Spawn, player2Spawn;
  std::vector<TileEntry> generatedTiles;
  PictureCache themePictures;

  bool launched = false, menuGenerated = false, gameGenerated = false;

  Image player1Img, player2Img;
  std::array<Selector, 3> selectors;  // map, fighter 1's skin, fighter 2's skin

  // What the fighters' updates read: each fighter's keys and controller together, made anew
  // after every drain of the match.
  InputFlags player1Input, player2Input;
  // Who holds what, kept apart so that letting go on one never lets go on the other.
  InputFlags player1Keys, player2Keys;
  std::array<PadHeld, fighterCount> pads;
  Match match;
};

// The state the screen sequence starts from. The default skins are read once more from
// their file, apart from the roster's copy.
void initRunState(RunState& s, Platform& platform, Assets assets, Image canvas);
