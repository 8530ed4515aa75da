#include "arena/arena.h"

Grid gridFromRows(const std::array<const char*, gridRows>& rows) {
  Grid g;
  for (int r = 0; r < gridRows; ++r) {
    const std::string line = rows[r];
    for (int c = 0; c < gridColumns; ++c) g[r][c] = std::string(1, line.at(c));
  }
  return g;
}

bool isSolidCode(const std::string& code) { return code != "0" && code != "T"; }

bool isDrawnCode(const std::string& code) {
  return code == "T" || (code.size() == 1 && code[0] >= '1' && code[0] <= '6');
}

Image& slotPicture(ThemeSlots& s, char code) {
  switch (code) {
    case '1': return s.currentTile1;
    case '2': return s.currentTile2;
    case '3': return s.currentTile3;
    case '4': return s.currentTile4;
    case '5': return s.currentTile5;
    case '6': return s.currentTile6;
    default: return s.currentTileT;
  }
}

const Image& slotPicture(const ThemeSlots& s, char code) { return slotPicture(const_cast<ThemeSlots&>(s), code); }

SolidList buildArena(const Grid& grid, const ThemeSlots& slots, std::vector<TileEntry>& generatedTiles) {
  generatedTiles.clear();
  SolidList solids;
  for (int r = 0; r < gridRows; ++r) {
    for (int c = 0; c < gridColumns; ++c) {
      const std::string& code = grid[r][c];
      if (isDrawnCode(code)) generatedTiles.push_back({slotPicture(slots, code[0]), tileSize * c, tileSize * r});
      if (isSolidCode(code)) solids.push_back({tileSize * c, tileSize * r, tileSize, tileSize});
    }
  }
  return solids;
}

void drawArena(const std::vector<TileEntry>& generatedTiles, Image& canvas) {
  for (const TileEntry& t : generatedTiles) blit(t.image, canvas, t.x, t.y);
}
