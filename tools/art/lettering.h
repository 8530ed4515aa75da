// Lettering and control pictures shared by the screens (ui.cpp) and the pictures drawn over
// them (overlays.cpp): the players' colours, shadowed and big block text, keyboard key caps,
// a controller's buttons, and lines of controls made of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/art/paint.h"

namespace art {

// Fighter 1 is blue, fighter 2 red, everywhere a player is named.
struct PlayerColours {
  Rgba light, base, dark;
};
inline constexpr PlayerColours player1Colours{pal::cyan, pal::blue, pal::navy};
inline constexpr PlayerColours player2Colours{pal::pink, pal::red, pal::crimson};
inline constexpr const PlayerColours& playerColours(int player) { return player == 1 ? player1Colours : player2Colours; }

// Text with a drop shadow of one pixel per scale step, the house style for small lettering
// on the screens.
void shadowText(Picture& p, std::string_view s, int x, int y, Rgba c, Rgba shadow, int scale = 1);
void centredText(Picture& p, std::string_view s, int cx, int y, Rgba c, Rgba shadow, int scale = 1);

// The font's cells for a string, one opaque pixel per lit cell: the mask big lettering is
// made from, so a word's letters can be redrawn before it is blown up.
Picture textMask(std::string_view s);
// Big lettering: a mask blown up by whole pixels, each stroke lit from the top left (a light
// top and left edge, a dark bottom and right edge) over a three-band body.
Picture blockLetters(const Picture& mask, int scale, Rgba light, Rgba base, Rgba dark, Rgba edgeLight, Rgba edgeDark);
Picture blockLetters(std::string_view s, int scale, Rgba light, Rgba base, Rgba dark, Rgba edgeLight, Rgba edgeDark);
// Surrounds a picture with an outline `thickness` pixels wide and a solid drop shadow.
Picture outlinedWithShadow(const Picture& letters, int thickness, Rgba outline, int shadowOffset, Rgba shadow);

// Draws a little picture given as rows of '#' (ink) and '.' (nothing).
void pattern(Picture& p, const std::vector<const char*>& rows, int x, int y, Rgba c);

// Caps 11 pixels high; each returns its width. A keyboard key: a raised cap with its label,
// or an arrow ("<", ">", "^", "v"). A controller's face button ('A', 'B', 'X', 'Y'): a round
// cap in the colour most pads give it. The d-pad: a raised cross.
inline constexpr int capH = 11;
int keyCap(Picture& p, int x, int y, std::string_view label);
int keyCapWidth(std::string_view label);
int padButtonCap(Picture& p, int x, int y, char letter);
int dpadCap(Picture& p, int x, int y);

// One control: keys, then what they do. "<", ">", "^", "v" draw as arrows; "(A)", "(B)",
// "(X)" as a controller's buttons, "+" as its d-pad, "/" as a slash between two keys that do
// the same; anything else as a key cap with that label.
struct Control {
  std::vector<std::string> keys;
  std::string action;
};
// A line of controls after a coloured tag (none when empty); returns where it ends.
int controlLine(Picture& p, int x, int y, std::string_view tag, Rgba tagColour, const std::vector<Control>& controls,
                int gap = 8);
int controlLineWidth(std::string_view tag, const std::vector<Control>& controls, int gap = 8);

}  // namespace art
