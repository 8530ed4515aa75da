// Arena grids and their construction into drawn tiles and solid boxes.
// The match builds an arena once per set-up and draws it every frame.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "gfx/platform.h"
#include "gfx/rect.h"

inline constexpr int tileSize = 16;
inline constexpr int gridRows = 16;
inline constexpr int gridColumns = 30;
// An arena covers the whole canvas, one tile per cell.
static_assert(tileSize * gridColumns == canvasW && tileSize * gridRows == canvasH);

// Cell codes are strings: the catalogue uses one character a cell, but any string is a
// valid code (one outside "0", "1".."6", "T" is solid and invisible).
using Grid = std::array<std::array<std::string, gridColumns>, gridRows>;

// Builds a grid from 16 lines of 30 one-character codes.
Grid gridFromRows(const std::array<const char*, gridRows>& rows);

// The pictures the selected map's theme puts in each slot. Slots a theme does not list
// keep what an earlier theme left there.
struct ThemeSlots {
  Image currentTile1, currentTile2, currentTile3, currentTile4, currentTile5, currentTile6;
  Image currentTileT;
  Image currentBackground;
};

// The slot a tile code draws from: '1' to '6', or 'T'.
Image& slotPicture(ThemeSlots& slots, char code);
const Image& slotPicture(const ThemeSlots& slots, char code);

struct TileEntry {
  Image image;
  int x = 0, y = 0;
};

using SolidList = std::vector<PixelRect>;

bool isSolidCode(const std::string& code);
bool isDrawnCode(const std::string& code);

// Refills generatedTiles and returns the solid list, both in row-major order; the order of
// the solid list decides collision results, so it must not be sorted or deduplicated.
SolidList buildArena(const Grid& grid, const ThemeSlots& slots, std::vector<TileEntry>& generatedTiles);

void drawArena(const std::vector<TileEntry>& generatedTiles, Image& canvas);
