// The eight maps in menu order: grid, theme pictures, spawn points and gravity.
// The menu resolves the selected map's theme every frame; the match is built from it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "arena/arena.h"

struct SpawnPoint {
  int x = 0, y = 0;
  friend bool operator==(const SpawnPoint&, const SpawnPoint&) = default;
};

struct ThemeSlotFile {
  char slot;  // '1'..'6' or 'T'
  const char* file;
};

struct MapEntry {
  const char* name;
  const Grid* grid;
  const char* folder;                  // "maps/jungle/"
  std::vector<ThemeSlotFile> slots;    // as listed, lowest slot first
  const char* background;
  SpawnPoint player1Spawn, player2Spawn;
  double gravity;
};

inline constexpr double normalGravity = 0.15;
inline constexpr double lowGravity = 0.075;  // Ocean and Moon

const std::vector<MapEntry>& catalogue();
const Grid& mapJungle();

// Index of the map whose grid is `grid` (compared by identity), or -1.
int mapIndexOf(const Grid* grid);

// Decoded pictures by path. The menu resolves the theme sixty times a second, so each
// file is decoded once, on first use, and served from here after that.
struct PictureCache {
  std::map<std::string, Image> pictures;
  const Image& get(const std::string& path);
};

// Loads catalogue map `map`'s pictures into the slots in the order T, highest numbered slot
// down to 1, then the background. Unlisted slots keep their pictures, so a tile code a
// theme does not list draws what an earlier theme left there. The first picture that
// cannot be loaded throws AssetError.
void resolveTheme(int map, ThemeSlots& slots, PictureCache& cache);
