// Tools the map themes share: wrapping pixel tools for seamless tiles, packed stones, and
// skylines (silhouette outlines) for the layered backgrounds.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/art/paint.h"

namespace art {

inline constexpr int T = 16;            // a tile's side
inline constexpr int W = 480, H = 256;  // a background's size
inline constexpr double tau = 6.283185307179586;

using Points = std::vector<std::pair<int, int>>;

int wrap(int v, int n = T);
// Tiles repeat, so everything drawn into a body texture wraps around its edges: a stone
// that pokes out of the right side comes back on the left and the seams disappear.
void wset(Picture& p, int x, int y, Rgba c);
void wellipse(Picture& p, int cx, int cy, int rx, int ry, Rgba c);
void wline(Picture& p, int x0, int y0, int x1, int y1, Rgba c);

// Scatters single pixels of c over rows [y0, y1) where the pixel currently is `on`
// (or anywhere when `on` is clear).
void speckle(Picture& p, Rng& r, int count, int y0, int y1, Rgba c, Rgba on = clear);
void tint(Picture& p, int x, int y, Rgba c, uint8_t a);
// A soft round glow: rings of falling alpha, in flat steps.
void glow(Picture& p, int cx, int cy, int radius, Rgba c, uint8_t alpha, int steps = 5);
// Paints rows of a hand-drawn pattern: each character picks a colour, '.' leaves the pixel.
void paintRows(Picture& p, int y0, const std::vector<std::string>& rows, const std::vector<std::pair<char, Rgba>>& key);

struct Shades {
  Rgba dark, shadow, base, light;
};

// Rounded stones packed together, each lit from the top left: a 1-pixel light rim up and
// left, a 1-pixel shadow rim down and right, the darkest shade in the gaps.
struct Stone {
  int x, y, rx, ry;
};
Picture cobble(const Shades& s, const std::vector<Stone>& stones);

// The columns of a silhouette: where its top edge is, x = 0..W-1.
using Skyline = std::vector<int>;

// Gentle rolling outline: two sine waves of random phase around a base height.
Skyline rolling(Rng& r, int base, double amp1, double period1, double amp2, double period2);
// Overlapping round crowns: canopies, coral heads, drifts, cloud banks. `spacing` below 1
// packs them tighter.
Skyline bumps(Rng& r, int base, int jitter, int rmin, int rmax, double spacing = 1.0);
void fillBelow(Picture& p, const Skyline& s, Rgba c, int y1 = H);
// A lighter rim along the top of a silhouette, the light catching its upper edge.
void rimTop(Picture& p, const Skyline& s, Rgba c, int thickness = 1);
// A soft shaft of light falling from the top at a slant, drawn as a few flat layers.
void lightShaft(Picture& p, int x0, int width, int slant, int length, Rgba c, uint8_t alpha);

// Adds map `index`'s theme: its tiles in the order the catalogue lists the map's slots,
// then its background.
void addTheme(ArtSet& set, int index, const std::vector<Picture>& tiles, Picture background);

}  // namespace art
