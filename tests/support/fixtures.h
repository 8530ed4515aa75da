// Small worlds for tests: pictures made in memory, arenas from a few rows of tiles, and a
// match with two fighters that can be stepped frame by frame without any screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "run/assets.h"
#include "arena/arena.h"
#include "match/match.h"
#include "tests/support/scripted_platform.h"

// One flat colour per picture, at the sizes the game expects, so tests can tell on the
// canvas which picture was drawn where.
Assets syntheticAssets();
Image solidPicture(int w, int h, uint32_t argb);

// The synthetic font's glyphs are solid blocks whose colour names the style and the
// character, so a test reads back the lines a screen set: every row of the canvas that
// holds glyphs, as text, spaces where a glyph's place is empty.
std::vector<std::string> textOnCanvas(const Image& canvas);
// Whether any line on the canvas holds `s`.
bool canvasSays(const Image& canvas, const std::string& s);

// A grid with every cell "0" except the listed rows, which are filled with code.
Grid emptyGrid();
SolidList boxesOf(const Grid& g);
SolidList floorAt(int row, int fromColumn = 0, int toColumn = gridColumns - 1);

// A match on an arena made of the given boxes, with the synthetic pictures.
struct Sim {
  Assets assets = syntheticAssets();
  FixedDraws random;
  Match match;

  Sim(SolidList tiles, SpawnPoint p1, SpawnPoint p2, double gravity = normalGravity, int powerupDraw = 0);
  Fighter& p1() { return match.player1; }
  Fighter& p2() { return match.player2; }
  const SolidList& solids() const { return match.stage->solids; }
  const SolidIndex& solidIndex() const { return match.stage->solidIndex; }
  // The updates of one match frame, in the match's order.
  void step(const InputFlags& in1 = {}, const InputFlags& in2 = {}) { endFrame(match, in1, in2); }
};

// Parks a fighter where nothing can reach it, so a test can watch the other one alone.
inline constexpr SpawnPoint farAway{0, -2000};
