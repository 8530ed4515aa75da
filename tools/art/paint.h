// The art generator's drawing kit: RGBA pictures in memory, simple shape and pixel tools,
// a seeded noise source, the shared palette and the bitmap font. Every picture the game
// reads is drawn with these and written out by pebbleclash-art.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace art {

using Rgba = uint32_t;  // 0xAARRGGBB

constexpr Rgba rgb(uint32_t hex) { return 0xff000000u | hex; }
constexpr Rgba withAlpha(Rgba c, uint8_t a) { return (c & 0x00ffffffu) | (uint32_t{a} << 24); }
constexpr Rgba clear = 0;
constexpr uint8_t alphaOf(Rgba c) { return uint8_t(c >> 24); }

// Mixes two colours: t = 0 gives a, t = 1 gives b (alpha mixed too).
Rgba mix(Rgba a, Rgba b, double t);

// The game's one palette, darkest first in each family.
namespace pal {
// greys and inks
constexpr Rgba ink = rgb(0x181425), night = rgb(0x262b44), slate = rgb(0x3a4466), steel = rgb(0x5a6988),
               mist = rgb(0x8b9bb4), silver = rgb(0xc0cbdc), white = rgb(0xffffff);
// reds and pinks
constexpr Rgba wine = rgb(0x3e2731), rust = rgb(0x733e39), crimson = rgb(0xa22633), red = rgb(0xe43b44),
               hotRed = rgb(0xff0044), pink = rgb(0xf6757a), plum = rgb(0x68386c), magenta = rgb(0xb55088);
// oranges and skin
constexpr Rgba brick = rgb(0xbe4a2f), clay = rgb(0xd77643), orange = rgb(0xf77622), amber = rgb(0xfeae34),
               tan = rgb(0xc28569), peach = rgb(0xe8b796), sandy = rgb(0xe4a672), cream = rgb(0xead4aa),
               bark = rgb(0xb86f50);
// yellows and greens
constexpr Rgba yellow = rgb(0xfee761), green = rgb(0x63c74d), forest = rgb(0x3e8948), pine = rgb(0x265c42),
               deep = rgb(0x193c3e);
// blues
constexpr Rgba navy = rgb(0x124e89), blue = rgb(0x0099db), cyan = rgb(0x2ce8f5);
}  // namespace pal

struct Picture {
  int w = 0, h = 0;
  std::vector<Rgba> px;

  Picture() = default;
  Picture(int width, int height, Rgba fillColour = clear);

  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  Rgba get(int x, int y) const { return inside(x, y) ? px[y * w + x] : clear; }
  void set(int x, int y, Rgba c) {
    if (inside(x, y)) px[y * w + x] = c;
  }
  // Blends c over the pixel by c's alpha.
  void blend(int x, int y, Rgba c);

  void fill(int x, int y, int width, int height, Rgba c);
  void hline(int x0, int x1, int y, Rgba c);
  void vline(int x, int y0, int y1, Rgba c);
  void line(int x0, int y0, int x1, int y1, Rgba c);
  void rect(int x, int y, int width, int height, Rgba c);  // 1-pixel border
  void disc(int cx, int cy, int r, Rgba c);                // filled circle
  void ellipse(int cx, int cy, int rx, int ry, Rgba c);    // filled ellipse
  void ring(int cx, int cy, int r0, int r1, Rgba c);       // r0 <= distance < r1
  // Vertical gradient over a band of rows, from top colour to bottom colour, in `steps`
  // flat bands (pixel art wants banding, not smooth ramps).
  void gradient(int y0, int y1, Rgba top, Rgba bottom, int steps);

  // Draws another picture over this one, alpha blended, clipped.
  void blit(const Picture& src, int x, int y);
  // Every transparent pixel that touches an opaque one (4-neighbourhood) becomes c.
  void outline(Rgba c);
  // Replaces every pixel of colour `from` by `to`.
  void recolour(Rgba from, Rgba to);

  Picture mirrored() const;
  Picture scaled(int factor) const;
  Picture crop(int x, int y, int width, int height) const;
  bool opaque() const;
};

// A small deterministic noise source: the same seed always draws the same picture.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed * 2654435761u + 0x9e3779b9u) {}
  uint32_t next();
  int range(int lo, int hi);  // inclusive
  bool chance(int percent);
};

// Upper-case letters, digits and a little punctuation in a 5 x 7 cell, drawn by the
// generator; larger text is the same font scaled by whole pixels.
void text(Picture& p, std::string_view s, int x, int y, Rgba c, int scale = 1);
int textWidth(std::string_view s, int scale = 1);
inline constexpr int glyphH = 7;
// The same letters condensed to four cells (where a word must fit a narrow margin), and the
// smallest digits and P in three cells by five (for tags a few pixels high). Both return
// the width drawn.
int narrowText(Picture& p, std::string_view s, int x, int y, Rgba c);
int narrowTextWidth(std::string_view s);
inline constexpr int tinyGlyphH = 5;
int tinyText(Picture& p, std::string_view s, int x, int y, Rgba c);
int tinyTextWidth(std::string_view s);

// Everything the generator draws, by path under assets/ ("ui/title.png").
struct ArtSet {
  std::map<std::string, Picture> pictures;

  void add(const std::string& path, Picture p);
  // For title, menu and backgrounds: the canvas is never cleared, so these must cover it.
  void addOpaque(const std::string& path, Picture p);
  const Picture& at(const std::string& path) const;
};

// Sections of the generator, each in its own file; called in this order, so later ones may
// use what earlier ones drew (the menu shows the skins and the maps' tiles).
void drawSkins(ArtSet& set);     // characters/
void drawWeapons(ArtSet& set);   // weapons/
void drawPowerups(ArtSet& set);  // powerups/
void drawMapsA(ArtSet& set);     // maps/jungle, iceberg, desert, ocean
void drawMapsB(ArtSet& set);     // maps/paradise, bloodbath, voxelglen, moon
void drawUi(ArtSet& set);        // ui/: the screens, selection frames, pad marks, logo
void drawOverlays(ArtSet& set);  // ui/: tags, banners, the tally, pause and quit panels
void drawIcons(ArtSet& set);     // icons/: the desktop icon at the icon theme's sizes
void drawFontSheet(ArtSet& set);  // ui/font.png: the letters the screens set at run time

ArtSet drawEverything();

}  // namespace art
