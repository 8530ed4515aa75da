// The game's own 5 x 7 bitmap font. Every glyph is seven rows of five cells ('#' is ink),
// so a letter can be redrawn by editing its picture below. Glyphs sit in a 6-pixel pitch
// (five cells and one pixel of air); larger text scales every cell by whole pixels so it
// stays crisp at any size.
#include <array>
#include <cctype>
#include <cstring>

#include "tools/art/paint.h"

namespace art {
namespace {

struct Glyph {
  char ch;
  std::array<const char*, glyphH> rows;
};

constexpr int glyphW = 5;
constexpr int pitch = glyphW + 1;

// clang-format off
constexpr Glyph glyphs[] = {
  {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
  {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
  {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
  {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
  {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
  {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
  {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
  {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
  {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
  {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
  {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
  {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
  {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
  {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
  {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
  {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
  {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
  {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
  {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
  {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
  {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
  {'S', {".###", "#...", "#...", ".##.", "...#", "...#", "###."}},
  {'U', {"#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
  {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},

  {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
  {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
  {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
  {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
  {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
  {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
  {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
  {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
  {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
  {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},

  {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
  {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
  {',', {".....", ".....", ".....", ".....", "..##.", "...#.", "..#.."}},
  {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
  {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
  {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
  {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
  {'\'', {"..#..", "..#..", ".....", ".....", ".....", ".....", "....."}},
  {'"', {".#.#.", ".#.#.", ".....", ".....", ".....", ".....", "....."}},
  {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
  {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
  {'=', {".....", ".....", "#####", ".....", "#####", ".....", "....."}},
  {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
  {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
  {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
  {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
  {'#', {".#.#.", "#####", ".#.#.", ".#.#.", ".#.#.", "#####", ".#.#."}},
  {'*', {".....", "#.#.#", ".###.", "#####", ".###.", "#.#.#", "....."}},
  {'_', {".....", ".....", ".....", ".....", ".....", ".....", "#####"}},
};
// clang-format on

// A character the font does not know shows as a hollow box, so a typo is easy to spot.
constexpr Glyph unknown = {'\0', {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}};

// A condensed cut of the same letters, four cells wide (Y keeps its odd width for its stem),
// for a word that must fit where the 5 x 7 does not: the menu's "PLAYER" labels in the
// margin beside the skin buttons, and the words on the choice of who plays a fighter under
// them. Letters it lacks come from the 5 x 7.
struct NarrowGlyph {
  char ch;
  std::array<const char*, glyphH> rows;
};
// clang-format off
constexpr NarrowGlyph narrowGlyphs[] = {
  {'A', {".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
  {'D', {"###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###."}},
  {'E', {"####", "#...", "#...", "###.", "#...", "#...", "####"}},
  {'H', {"#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"}},
  {'L', {"#...", "#...", "#...", "#...", "#...", "#...", "####"}},
  {'O', {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
  {'P', {"###.", "#..#", "#..#", "###.", "#...", "#...", "#..."}},
  {'R', {"###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"}},
  {'S', {".###", "#...", "#...", ".##.", "...#", "...#", "###."}},
  {'U', {"#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."}},
  {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
};

// The smallest lettering, three cells by five, for tags a few pixels high.
struct TinyGlyph {
  char ch;
  std::array<const char*, tinyGlyphH> rows;
};
constexpr TinyGlyph tinyGlyphs[] = {
  {'0', {"###", "#.#", "#.#", "#.#", "###"}},
  {'1', {".#.", "##.", ".#.", ".#.", "###"}},
  {'2', {"##.", "..#", ".#.", "#..", "###"}},
  {'3', {"##.", "..#", ".#.", "..#", "##."}},
  {'4', {"#.#", "#.#", "###", "..#", "..#"}},
  {'5', {"###", "#..", "##.", "..#", "##."}},
  {'6', {".##", "#..", "###", "#.#", "###"}},
  {'7', {"###", "..#", ".#.", ".#.", ".#."}},
  {'8', {"###", "#.#", "###", "#.#", "###"}},
  {'9', {"###", "#.#", "###", "..#", "##."}},
  {'P', {"##.", "#.#", "##.", "#..", "#.."}},
  {' ', {"...", "...", "...", "...", "..."}},
};
// clang-format on
constexpr TinyGlyph tinyUnknown = {'\0', {"###", "#.#", "#.#", "#.#", "###"}};

const Glyph& glyphFor(char ch) {
  const char up = char(std::toupper(static_cast<unsigned char>(ch)));
  for (const Glyph& g : glyphs)
    if (g.ch == up) return g;
  return unknown;
}

}  // namespace

void text(Picture& p, std::string_view s, int x, int y, Rgba c, int scale) {
  for (char ch : s) {
    const Glyph& g = glyphFor(ch);
    for (int row = 0; row < glyphH; ++row)
      for (int col = 0; col < glyphW; ++col)
        if (g.rows[row][col] == '#') p.fill(x + col * scale, y + row * scale, scale, scale, c);
    x += pitch * scale;
  }
}

int textWidth(std::string_view s, int scale) { return s.empty() ? 0 : (int(s.size()) * pitch - 1) * scale; }

namespace {

// Draws a run of glyphs given as rows of '#', each as wide as its rows, one pixel apart;
// returns the width of the run. Without a picture it only measures.
template <typename RowsOf>
int run(Picture* p, std::string_view s, int x, int y, Rgba c, RowsOf rowsOf) {
  int width = 0;
  for (char ch : s) {
    const auto& rows = rowsOf(char(std::toupper(static_cast<unsigned char>(ch))));
    if (p)
      for (size_t row = 0; row < rows.size(); ++row)
        for (int col = 0; rows[row][col]; ++col)
          if (rows[row][col] == '#') p->set(x + width + col, y + int(row), c);
    width += int(std::strlen(rows[0])) + 1;
  }
  return s.empty() ? 0 : width - 1;
}

const std::array<const char*, glyphH>& narrowRows(char up) {
  for (const NarrowGlyph& g : narrowGlyphs)
    if (g.ch == up) return g.rows;
  return glyphFor(up).rows;
}

const std::array<const char*, tinyGlyphH>& tinyRows(char up) {
  for (const TinyGlyph& g : tinyGlyphs)
    if (g.ch == up) return g.rows;
  return tinyUnknown.rows;
}

}  // namespace

int narrowText(Picture& p, std::string_view s, int x, int y, Rgba c) { return run(&p, s, x, y, c, narrowRows); }
int narrowTextWidth(std::string_view s) { return run(nullptr, s, 0, 0, clear, narrowRows); }
int tinyText(Picture& p, std::string_view s, int x, int y, Rgba c) { return run(&p, s, x, y, c, tinyRows); }
int tinyTextWidth(std::string_view s) { return run(nullptr, s, 0, 0, clear, tinyRows); }

}  // namespace art
