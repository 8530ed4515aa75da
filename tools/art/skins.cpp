// The fighter roster: sixty 16 x 16 characters facing left. Each one is a recipe (body
// shape, materials, eyes, mouth) plus its own gear drawn as small pixel maps, so a skin's
// name shows in its silhouette: the knight's plume, the viking's horns, the bat's wings.
#include <array>
#include <initializer_list>

#include "run/assets.h"
#include "tools/art/paint.h"

namespace art {
namespace {

// Three shades of one material, lit from the top left.
struct Mat {
  Rgba lo = clear, mid = clear, hi = clear;
  bool none() const { return mid == clear; }
};

constexpr Mat kNone{};
constexpr Mat kBlue{pal::navy, pal::blue, pal::cyan};
constexpr Mat kIce{pal::blue, pal::cyan, pal::white};
constexpr Mat kNavy{pal::night, pal::navy, pal::blue};
constexpr Mat kFire{pal::brick, pal::orange, pal::amber};
constexpr Mat kGold{pal::clay, pal::amber, pal::yellow};
constexpr Mat kLemon{pal::amber, pal::yellow, pal::white};
constexpr Mat kLeaf{pal::forest, pal::green, pal::yellow};
constexpr Mat kMoss{pal::pine, pal::forest, pal::green};
constexpr Mat kRed{pal::crimson, pal::red, pal::pink};
constexpr Mat kRuby{pal::wine, pal::crimson, pal::red};
constexpr Mat kPink{pal::magenta, pal::pink, pal::peach};
constexpr Mat kPlum{pal::wine, pal::plum, pal::magenta};
constexpr Mat kOrchid{pal::plum, pal::magenta, pal::pink};
constexpr Mat kBone{pal::tan, pal::cream, pal::white};
constexpr Mat kPaint{pal::silver, pal::white, pal::white};
constexpr Mat kSnow{pal::mist, pal::silver, pal::white};
constexpr Mat kStone{pal::steel, pal::mist, pal::silver};
constexpr Mat kSteel{pal::slate, pal::steel, pal::mist};
constexpr Mat kDark{pal::ink, pal::night, pal::slate};
constexpr Mat kShadow{pal::night, pal::slate, pal::steel};
constexpr Mat kSkin{pal::tan, pal::peach, pal::cream};
constexpr Mat kBrown{pal::rust, pal::bark, pal::tan};
constexpr Mat kMud{pal::wine, pal::rust, pal::bark};
constexpr Mat kSand{pal::bark, pal::sandy, pal::cream};
constexpr Mat kCrust{pal::wine, pal::rust, pal::brick};

// --- painting ----------------------------------------------------------------------------

using Mask = std::array<bool, 256>;

bool on(const Mask& m, int x, int y) { return x >= 0 && y >= 0 && x < 16 && y < 16 && m[y * 16 + x]; }

// 0 shadow, 1 base, 2 light: the rim facing the bottom right falls into shadow, the rim
// facing the top left catches the light. The centroid keeps the light rim off the far side.
int shadeOf(const Mask& m, int x, int y, double cx, double cy) {
  if (!on(m, x + 1, y) || !on(m, x, y + 1) || !on(m, x + 1, y + 1)) return 0;
  if ((!on(m, x - 1, y) || !on(m, x, y - 1)) && (x - cx) + (y - cy) < -1.5) return 2;
  return 1;
}

Rgba shadeColour(const Mat& mat, int shade) { return shade == 0 ? mat.lo : shade == 1 ? mat.mid : mat.hi; }

void centroid(const Mask& m, double& cx, double& cy) {
  double sx = 0, sy = 0, n = 0;
  for (int i = 0; i < 256; ++i)
    if (m[i]) sx += i % 16, sy += i / 16, ++n;
  cx = n ? sx / n : 8;
  cy = n ? sy / n : 8;
}

// Pixel-map legend shared by every stamp below. Digits 1-3 are the stamp's material in its
// three shades; '#' is the material shaded by the stamp's own shape; '.' stays untouched.
Rgba legend(char c) {
  switch (c) {
    case 'K': return pal::ink;
    case 'N': return pal::night;
    case 'L': return pal::slate;
    case 'S': return pal::steel;
    case 'M': return pal::mist;
    case 'V': return pal::silver;
    case 'W': return pal::white;
    case 'w': return pal::wine;
    case 'u': return pal::rust;
    case 'c': return pal::crimson;
    case 'R': return pal::red;
    case 'H': return pal::hotRed;
    case 'P': return pal::pink;
    case 'p': return pal::plum;
    case 'g': return pal::magenta;
    case 'b': return pal::brick;
    case 'y': return pal::clay;
    case 'O': return pal::orange;
    case 'A': return pal::amber;
    case 't': return pal::tan;
    case 'h': return pal::peach;
    case 's': return pal::sandy;
    case 'e': return pal::cream;
    case 'k': return pal::bark;
    case 'Y': return pal::yellow;
    case 'G': return pal::green;
    case 'F': return pal::forest;
    case 'E': return pal::pine;
    case 'D': return pal::deep;
    case 'n': return pal::navy;
    case 'B': return pal::blue;
    case 'C': return pal::cyan;
    default: return clear;
  }
}

// Paints a pixel map with its top-left corner at (x, y).
void draw(Picture& p, int x, int y, std::initializer_list<const char*> rows, Mat mat = kNone) {
  Mask shape{};
  int row = 0;
  for (const char* r : rows) {
    for (int col = 0; r[col] != '\0'; ++col)
      if (r[col] == '#' && x + col >= 0 && x + col < 16 && y + row >= 0 && y + row < 16)
        shape[(y + row) * 16 + x + col] = true;
    ++row;
  }
  double cx, cy;
  centroid(shape, cx, cy);
  for (int i = 0; i < 256; ++i)
    if (shape[i]) p.set(i % 16, i / 16, shadeColour(mat, shadeOf(shape, i % 16, i / 16, cx, cy)));
  row = 0;
  for (const char* r : rows) {
    for (int col = 0; r[col] != '\0'; ++col) {
      const char c = r[col];
      Rgba colour = c == '1' ? mat.lo : c == '2' ? mat.mid : c == '3' ? mat.hi : legend(c);
      if (colour != clear) p.set(x + col, y + row, colour);
    }
    ++row;
  }
}

// --- bodies ------------------------------------------------------------------------------

enum class Body { Round, Egg, Square, Tall, Blob, Squat, Bell, Kid, Robe, Bulky, Stack, Head };

// '#' body, 'o' face, 'b' belly or clothes, 'f' feet. The outline added at the end puts a
// dark sole on row 15 under every pair of feet.
struct BodyShape {
  std::array<const char*, 16> rows;
  int eyeX, eyeY;  // the near eye's top-left; the far eye sits three columns further back
  int mouthX, mouthY;
};

// clang-format off
constexpr BodyShape kBodies[] = {
  // Round: the plain friendly bean.
  {{"................", "................", "................", "................",
    ".....######.....", "....########....", "...##########...", "...##########...",
    "...##########...", "...##########...", "...#bbbbb####...", "...bbbbbbb###...",
    "....bbbbbb##....", ".....######.....", ".....ff..ff.....", "................"}, 4, 7, 5, 10},
  // Egg: narrow crown, broad front.
  {{"................", "................", "................", "......####......",
    ".....######.....", "....########....", "....bbbb####....", "...bbbbbb####...",
    "...bbbbbb####...", "...bbbbbb####...", "...bbbbbb####...", "...bbbbbb####...",
    "....bbbbb###....", ".....######.....", ".....ff..ff.....", "................"}, 4, 7, 5, 10},
  // Square: boxy, for machines and blocks.
  {{"................", "................", "................", "....########....",
    "...##########...", "...##########...", "...##########...", "...##########...",
    "...##########...", "...##########...", "...##########...", "...##########...",
    "...##########...", "....########....", "....ff....ff....", "................"}, 4, 6, 5, 10},
  // Tall: a narrow column.
  {{"................", "................", ".....######.....", "....########....",
    "....########....", "....########....", "....########....", "....########....",
    "....########....", "....########....", "....########....", "....########....",
    "....########....", ".....######.....", ".....ff..ff.....", "................"}, 5, 5, 6, 8},
  // Blob: a dome that spreads at the base, no feet.
  {{"................", "................", "................", "................",
    "................", "......####......", ".....######.....", "....########....",
    "...##########...", "...##########...", "...##########...", "...##########...",
    "...##########...", "..############..", "..############..", "................"}, 4, 9, 5, 12},
  // Squat: low and wide.
  {{"................", "................", "................", "................",
    "................", "................", "................", ".....######.....",
    "....########....", "...##########...", "...bbbbb#####...", "...bbbbbb####...",
    "...bbbbbb####...", "....bbbbb###....", "....ff....ff....", "................"}, 4, 9, 5, 12},
  // Bell: round top, wavy hem.
  {{"................", "................", "................", ".....######.....",
    "....########....", "...##########...", "...##########...", "...##########...",
    "...##########...", "...##########...", "...##########...", "...##########...",
    "...##########...", "...##########...", "...##..##..##...", "................"}, 4, 7, 5, 10},
  // Kid: a head on a small body, face on the left, hair on top and behind.
  {{"................", "................", "................", ".....######.....",
    "....########....", "...##########...", "...oooooo####...", "...oooooo####...",
    "...oooooo####...", "....oooooo##....", ".....bbbbbb.....", "....bbbbbbbb....",
    "....bbbbbbbb....", "....bbbbbbbb....", "....ff....ff....", "................"}, 4, 6, 5, 9},
  // Robe: the kid's head over a gown that reaches the ground.
  {{"................", "................", "................", ".....######.....",
    "....########....", "...##########...", "...oooooo####...", "...oooooo####...",
    "...oooooo####...", "....oooooo##....", ".....bbbbbb.....", "....bbbbbbbb....",
    "....bbbbbbbb....", "...bbbbbbbbbb...", "...bbbbbbbbbb...", "................"}, 4, 6, 5, 9},
  // Bulky: broad shoulders and short legs.
  {{"................", "................", "................", "....#######.....",
    "...#########....", "..ooooo######...", "..oooooo######..", "..oooooo######..",
    "..oooooo######..", "..############..", "..############..", "..############..",
    "...##########...", "...####..####...", "...fff....fff...", "................"}, 3, 6, 4, 9},
  // Stack: two balls, the small one on top.
  {{"................", "................", "......####......", ".....######.....",
    ".....######.....", ".....######.....", "......####......", ".....######.....",
    "....########....", "...##########...", "...##########...", "...##########...",
    "...##########...", "....########....", ".....######.....", "................"}, 5, 4, 5, 6},
  // Head: a big bald head on a slim body.
  {{"................", "................", ".....######.....", "....########....",
    "...##########...", "...##########...", "...##########...", "....########....",
    ".....######.....", "......####......", ".....bbbbbb.....", "....bbbbbbbb....",
    "....bbbbbbbb....", ".....bbbbbb.....", ".....ff..ff.....", "................"}, 4, 5, 5, 7},
};
// clang-format on

// --- eyes and mouths ---------------------------------------------------------------------

enum class Eyes { None, Dot, Bead, Wide, Glow, Closed, Angry, Shades, Patch, Lash, Cat, Tiny };
enum class Mouth { None, Smile, Grin, Fangs };

void drawEyes(Picture& p, Eyes e, int x, int y, Rgba tint) {
  for (int i = 0; i < 2; ++i) {
    const int ex = x + 3 * i;
    switch (e) {
      case Eyes::None: break;
      case Eyes::Dot: p.vline(ex, y, y + 1, pal::ink); break;
      case Eyes::Bead:
        p.vline(ex, y, y + 1, pal::ink);
        p.set(ex, y, pal::white);
        break;
      case Eyes::Wide:
        p.fill(ex, y, 2, 2, pal::white);
        p.set(ex, y + 1, pal::ink);
        p.set(ex, y, pal::ink);
        break;
      case Eyes::Glow: p.hline(ex, ex + 1, y + 1, tint); break;
      case Eyes::Closed: p.hline(ex, ex + 1, y + 1, pal::ink); break;
      case Eyes::Angry:  // brows slant down toward the nose
        p.hline(ex, ex + 1, y + 1, pal::ink);
        p.set(ex + i, y, pal::ink);
        break;
      case Eyes::Shades:
        p.fill(ex, y, 2, 2, pal::ink);
        p.set(ex, y, pal::steel);
        if (i == 0) p.set(ex + 2, y, pal::ink);
        else p.hline(ex + 2, ex + 3, y, pal::ink);
        break;
      case Eyes::Patch:
        if (i == 0) {
          p.fill(ex, y, 2, 2, pal::ink);
          p.hline(ex + 2, ex + 7, y - 1, pal::ink);
        } else {
          p.vline(ex, y, y + 1, pal::ink);
        }
        break;
      case Eyes::Lash:
        p.vline(ex, y, y + 1, pal::ink);
        p.set(ex - 1, y - 1, pal::ink);
        break;
      case Eyes::Cat:
        p.fill(ex, y, 2, 2, tint);
        p.vline(ex, y, y + 1, pal::ink);
        break;
      case Eyes::Tiny: p.set(ex, y + 1, pal::ink); break;
    }
  }
}

void drawMouth(Picture& p, Mouth m, int x, int y) {
  switch (m) {
    case Mouth::None: break;
    case Mouth::Smile: p.hline(x, x + 1, y, pal::ink); break;
    case Mouth::Grin:
      p.hline(x, x + 2, y, pal::ink);
      p.set(x + 1, y, pal::white);
      break;
    case Mouth::Fangs:
      p.hline(x, x + 2, y, pal::ink);
      p.set(x, y + 1, pal::white);
      break;
  }
}

// --- recipes -----------------------------------------------------------------------------

struct Skin;
using Gear = void (*)(Picture&, const Skin&);

struct Skin {
  Body body;
  Mat main, face, belly, feet;  // kNone falls back to main
  Eyes eyes;
  Mouth mouth;
  Gear back, front;   // drawn behind and in front of the body
  Rgba tint = clear;  // glowing and cat eyes
};

void paintBody(Picture& p, const Skin& s) {
  const BodyShape& shape = kBodies[int(s.body)];
  Mask trunk{}, feet{};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const char c = shape.rows[y][x];
      if (c == 'f') feet[y * 16 + x] = true;
      else if (c != '.') trunk[y * 16 + x] = true;
    }
  auto pick = [&](const Mat& m) -> const Mat& { return m.none() ? s.main : m; };
  double cx, cy;
  centroid(trunk, cx, cy);
  for (int i = 0; i < 256; ++i) {
    const int x = i % 16, y = i / 16;
    if (trunk[i]) {
      const char c = shape.rows[y][x];
      const Mat& m = c == 'o' ? pick(s.face) : c == 'b' ? pick(s.belly) : s.main;
      p.set(x, y, shadeColour(m, shadeOf(trunk, x, y, cx, cy)));
    } else if (feet[i]) {
      const Mat& m = s.feet.none() ? s.main : s.feet;
      p.set(x, y, on(feet, x + 1, y) ? m.mid : m.lo);
    }
  }
}

// A small hand at the left edge, level with the pistol's grip.
void paintHand(Picture& p, const Skin& s) {
  const BodyShape& shape = kBodies[int(s.body)];
  int left = 0;
  while (left < 15 && shape.rows[11][left] == '.') ++left;
  const Mat& m = !s.face.none() ? s.face : s.main;
  p.set(left - 2, 10, m.hi);
  p.set(left - 1, 10, m.mid);
  p.set(left - 2, 11, m.mid);
  p.set(left - 1, 11, m.lo);
}

// --- gear --------------------------------------------------------------------------------
// Each piece is drawn for the body its skin uses; coordinates are the sprite's own.

void flame(Picture& p, const Skin&) {
  draw(p, 4, 0, {
      "......O.",
      "..O..OA.",
      ".OA.OAYO",
      ".OAYAYAO",
      "OAYYYYA.",
  });
}

void icicles(Picture& p, const Skin&) {
  draw(p, 4, 0, {
      "...W....",
      "..WC..W.",
      "..WC.WC.",
  });
  p.set(5, 5, pal::white);
  p.set(6, 4, pal::white);
}

void sprout(Picture& p, const Skin&) {
  draw(p, 5, 1, {
      "GG.GG",
      ".GFG.",
      "..F..",
  });
  draw(p, 5, 5, {"G..G", ".G...G", "......", "...G..G"});
  draw(p, 5, 11, {"..E..E", "E..E"});
}

void boltCrest(Picture& p, const Skin&) {
  draw(p, 6, 0, {
      "...YO",
      "..YO.",
      ".YYYO",
      "...O.",
  });
  p.set(4, 9, pal::hotRed);
}

void plumStem(Picture& p, const Skin&) {
  draw(p, 7, 1, {
      "..GG",
      ".kGF",
      ".k..",
  });
  p.set(5, 6, pal::pink);
}

void tusks(Picture& p, const Skin&) {
  draw(p, 10, 1, {"1.", "21"}, kBrown);
  draw(p, 0, 6, {
      ".PP",
      "PKP",
      "PPg",
      ".We",
  });
}

void coralBranches(Picture& p, const Skin&) {
  draw(p, 4, 0, {
      "R....R.",
      "R.R..R.R",
      ".RR.R.RR",
      "..RRR.R.",
  });
}

void hood(Picture& p, const Skin&) {
  draw(p, 9, 0, {"...#", "..##", ".##"}, kShadow);
  draw(p, 3, 6, {
      ".KKKKK",
      "KKKKKK",
      "KKKKKK",
      ".KKKK.",
  });
}

void strawHat(Picture& p, const Skin&) {
  draw(p, 1, 1, {
      "....######....",
      "....######....",
      "....RRRRRR....",
      "##############",
  }, kSand);
  p.set(9, 2, pal::cream);
}

void speckles(Picture& p, const Skin&) {
  p.set(10, 10, pal::steel);
  p.set(8, 12, pal::steel);
  draw(p, 6, 7, {"WW"});
}

void knightHelm(Picture& p, const Skin&) {
  draw(p, 6, 0, {
      "..RRR",
      ".RRcRR",
      "..c...",
  });
  draw(p, 3, 6, {
      "KKKKKK",
      "KWKKWK",
  });
  draw(p, 4, 9, {"K.K.K"});
}

void frogEyes(Picture& p, const Skin& s) {
  draw(p, 3, 5, {
      ".##..##.",
      "####.###",
      "########",
  }, s.main);
  draw(p, 4, 6, {"WK..WK"});
  draw(p, 4, 5, {"W...W"});
  draw(p, 3, 10, {"KKKKK"});
}

void robotHead(Picture& p, const Skin&) {
  draw(p, 7, 0, {"R", "M", "S"});
  draw(p, 4, 5, {
      "KKKKKK",
      "KCKKCK",
      "KCKKCK",
      "KKKKKK",
  });
  draw(p, 4, 11, {"A.R.G"});
}

void ghostFace(Picture& p, const Skin&) {
  draw(p, 4, 7, {"K..K", "K..K"});
  draw(p, 5, 10, {"KK"});
  p.set(3, 9, pal::pink);
}

void vikingHelm(Picture& p, const Skin&) {
  draw(p, 0, 0, {
      ".e............e.",
      ".ee..######..ee.",
      "..et########te..",
      "...############.",
      "...MMMMMMMMMMM..",
  }, kSteel);
  // beard over the mouth
  draw(p, 3, 8, {"#.....", "######", ".####.", "..##.."}, kFire);
}

void ninjaMask(Picture& p, const Skin&) {
  draw(p, 3, 6, {"hhhhhh", "tttttt"});
  draw(p, 3, 5, {"RRRRRRRRRR"});
  draw(p, 13, 5, {"RR", ".Rc", "..R"});
}

void pirateBandana(Picture& p, const Skin&) {
  draw(p, 3, 2, {
      "..######",
      ".########",
      "##W###W###",
      "##########",
  }, kRed);
  draw(p, 12, 5, {"R.", "cR", ".c"});
  p.set(10, 8, pal::amber);
  p.hline(4, 11, 11, pal::red);
  p.hline(4, 11, 13, pal::red);
}

void wizardHat(Picture& p, const Skin&) {
  draw(p, 2, 0, {
      "......####..",
      ".....###....",
      ".....####...",
      "....#####Y..",
      "..##########",
      ".############",
  }, kNavy);
  p.set(8, 2, pal::yellow);
  draw(p, 3, 8, {"WWWWWW", "WWWWWV", ".WWWV.", "..WV.."});
}

void clownTufts(Picture& p, const Skin&) {
  draw(p, 10, 2, {
      ".###",
      "#####",
      "#####",
      ".####",
      "..##",
  }, kFire);
  draw(p, 2, 2, {".##", "###", "##."}, kFire);
  draw(p, 2, 7, {"RR", "cR"});
  draw(p, 4, 9, {"RRR"});
  draw(p, 5, 11, {"R..B", "..R."});
}

void bigAlienEyes(Picture& p, const Skin&) {
  draw(p, 4, 0, {"Y......Y", ".F....F.", "..F..F.."});
  draw(p, 4, 4, {
      "KWK.KWK",
      ".KK.KK.",
      "..K.K..",
  });
  draw(p, 6, 11, {"G", "F"});
}

void beeParts(Picture& p, const Skin&) {
  draw(p, 9, 1, {".WW", "WVVW", "WVVW", ".WW."});
  draw(p, 4, 1, {"K.", ".K", ".K"});
  p.set(13, 10, pal::ink);
  p.hline(3, 12, 10, pal::night);
  p.hline(4, 11, 12, pal::night);
}

void moleNose(Picture& p, const Skin&) {
  draw(p, 1, 9, {"PP", "gP"});
  draw(p, 5, 14, {"e....e"});
  draw(p, 0, 11, {"eee"});
}

void owlFace(Picture& p, const Skin&) {
  draw(p, 4, 1, {"1.....1", "21...12"}, kBrown);
  draw(p, 3, 5, {
      ".AA.AA.",
      "AWKAWKA",
      "AWWAWWA",
      ".AAOAA.",
      "...O...",
  });
}

void foxTail(Picture& p, const Skin&) {
  draw(p, 11, 6, {
      "..##",
      ".####",
      "#####",
      "####W",
      ".#WW",
  }, kFire);
}

void foxFace(Picture& p, const Skin&) {
  draw(p, 4, 1, {"K.....K", "2K...K2", "22...22"}, kFire);
  draw(p, 1, 9, {"KVW", ".VW"});
}

void pandaParts(Picture& p, const Skin&) {
  draw(p, 4, 3, {"NN....NN", "N......N"});
  draw(p, 4, 7, {"WN.WN", "NN.NN", "N...N"});
  draw(p, 5, 10, {"K"});
  draw(p, 1, 10, {"LN", "NK"});
}

void slimeShine(Picture& p, const Skin&) {
  draw(p, 5, 6, {"WW", "W."});
  draw(p, 12, 12, {"C"});
}

void cactusArms(Picture& p, const Skin& s) {
  draw(p, 1, 4, {"##", "##", "##", "####"}, s.main);
  draw(p, 12, 3, {".##", ".##", "###"}, s.main);
  draw(p, 7, 0, {".P.", "PYP", ".P."});
  p.set(9, 6, pal::cream);
  p.set(6, 10, pal::cream);
  p.set(10, 9, pal::cream);
  p.set(9, 12, pal::cream);
}

void mushroomCap(Picture& p, const Skin&) {
  draw(p, 2, 1, {
      "...######...",
      "..########..",
      ".##W######W.",
      "####WW######",
      "############",
  }, kRed);
  p.set(9, 2, pal::white);
  p.set(8, 4, pal::white);
  p.set(11, 5, pal::white);
}

void skullFace(Picture& p, const Skin&) {
  draw(p, 4, 6, {"KK.KK", "KR.KR"});
  draw(p, 6, 8, {"K"});
  draw(p, 4, 9, {"WKWKW"});
  draw(p, 5, 11, {"W.W.W", "W.W.W"});
}

void diverHelm(Picture& p, const Skin&) {
  draw(p, 3, 2, {
      "..######..",
      ".########.",
      "##########",
      "##########",
      "##########",
      "##########",
      "##########",
      ".########.",
  }, kGold);
  draw(p, 2, 4, {
      ".bbbb",
      "bChhhb",
      "bKhKhb",
      "bhhhtb",
      ".bbbb",
  });
  p.set(11, 5, pal::yellow);
  p.set(11, 8, pal::brick);
}

void chefHat(Picture& p, const Skin&) {
  draw(p, 3, 0, {
      ".##.##.",
      "#########",
      "#########",
      ".#######",
      ".#######",
  }, kSnow);
  draw(p, 3, 8, {"uuuu"});
  draw(p, 6, 11, {"M", ".", "M"});
}

void kingCrown(Picture& p, const Skin&) {
  draw(p, 4, 0, {
      "Y..Y..Y",
      "AY.AY.AY",
      "AAAAAAAA",
      "AARAACAA",
      "yyyyyyyy",
  });
  draw(p, 4, 10, {"WKWKWW", "......"});
}

void queenTiara(Picture& p, const Skin&) {
  draw(p, 6, 0, {"..Y..", ".YCY.", "YAAAY", "yyyyy"});
  draw(p, 5, 9, {"R"});
}

void queenHair(Picture& p, const Skin&) {
  draw(p, 9, 4, {
      "####",
      "#####",
      "#####",
      "#####",
      ".####",
      ".####",
      "..##",
  }, kGold);
}

void astroHelm(Picture& p, const Skin&) {
  draw(p, 3, 5, {
      "KKKKKK",
      "KnnnnK",
      "KCnWnK",
      "KnnnnK",
      ".KKKK.",
  });
  p.set(4, 7, pal::white);
  p.set(5, 6, pal::cyan);
  draw(p, 11, 0, {"R", "M", "M"});
}

void astroPack(Picture& p, const Skin&) { draw(p, 11, 9, {"###", "###", "###", "##"}, kSteel); }

void cowboyHat(Picture& p, const Skin&) {
  draw(p, 1, 1, {
      "....######....",
      "....######....",
      "....cccccc....",
      "#############.",
      ".###########",
  }, kBrown);
  draw(p, 4, 10, {"RRRRRR", ".cRc"});
}

void mohawk(Picture& p, const Skin&) {
  draw(p, 5, 0, {
      "H..H..",
      "HH.HH.H",
      "gHHgHHg",
      ".gggggg",
  });
  draw(p, 9, 8, {"A"});
  draw(p, 5, 11, {"V..V", "...."});
}

void monkBeads(Picture& p, const Skin&) {
  draw(p, 5, 10, {"u.u.u", ".u.u."});
  p.set(6, 4, pal::white);
}

void impHorns(Picture& p, const Skin&) {
  draw(p, 4, 2, {"e.....e", "te...et"});
}

void impTail(Picture& p, const Skin&) {
  draw(p, 12, 6, {"..RR", "..cR", "..c.", ".c..", "c..."});
}

void yetiFur(Picture& p, const Skin& s) {
  draw(p, 3, 2, {".#.#.#.", "#######"}, s.main);
  draw(p, 3, 9, {"W..W"});
}

void crabParts(Picture& p, const Skin& s) {
  draw(p, 4, 3, {"WK.WK", "KK.KK", ".c..c", ".c..c"});
  draw(p, 0, 1, {"##.##", "##.##", "#####", ".###.", "..#..", "..#.."}, s.main);
  draw(p, 11, 2, {"##.##", "#####", ".###.", "..#..", "..#.."}, s.main);
  draw(p, 2, 13, {"c..........c"});
}

void squidMantle(Picture& p, const Skin& s) {
  draw(p, 3, 0, {"....##", "...####", ".########", "..######"}, s.main);
  for (int x = 0; x < 16; ++x) p.set(x, 14, clear);
  draw(p, 2, 13, {".#########", "#.#.#..#.#.#"}, s.main);
}

void penguinBeak(Picture& p, const Skin&) {
  draw(p, 1, 8, {"OOO", ".bO"});
}

void bunnyEars(Picture& p, const Skin& s) {
  draw(p, 5, 0, {"##.##", "#P.#P", "#P.#P", "#P.#P"}, s.main);
  draw(p, 3, 9, {"P.", "W"});
}

void catEars(Picture& p, const Skin& s) {
  draw(p, 4, 2, {"#.....#", "##...##"}, s.main);
  draw(p, 4, 3, {"P.....P"});
  draw(p, 3, 9, {"P"});
  draw(p, 0, 9, {"W..", "..."});
  p.set(1, 10, pal::silver);
}

void catTail(Picture& p, const Skin& s) { draw(p, 12, 4, {"..#", "..#", ".##", "##", "#."}, s.main); }

void dinoSpikes(Picture& p, const Skin&) {
  draw(p, 8, 2, {"A", "yA"});
  draw(p, 11, 4, {"A", "yA"});
  draw(p, 12, 7, {"A", "yA"});
  draw(p, 12, 10, {"###", ".###", "...#"}, kLeaf);
}

void dinoTeeth(Picture& p, const Skin&) { draw(p, 3, 10, {"KKK", "W.W"}); }

void golemMoss(Picture& p, const Skin&) {
  draw(p, 4, 2, {"..GG", "GGFFGG", "F..F"});
  draw(p, 9, 9, {"L", ".L", ".L", "L"});
  draw(p, 3, 6, {"LLLLLL"});
  draw(p, 11, 5, {"L", ".L"});
}

void pumpkinFace(Picture& p, const Skin&) {
  draw(p, 6, 1, {"..G", ".kF", ".k"});
  p.vline(7, 5, 12, pal::brick);
  p.vline(10, 5, 12, pal::brick);
  draw(p, 4, 7, {"K.K.K.", "YK.YK", "..."});
  draw(p, 4, 10, {"KYKYKY", ".K.K."});
}

void snowmanParts(Picture& p, const Skin&) {
  draw(p, 4, 0, {".NNNN.", ".NNNN.", "KRRRRK", "KKKKKK"});
  draw(p, 3, 5, {"OO"});
  draw(p, 5, 6, {"RRRRRR", "....Rc"});
  draw(p, 6, 9, {"K", ".", "K"});
  draw(p, 0, 9, {"k.", ".k", "..k"});
}

void banditMask(Picture& p, const Skin&) {
  draw(p, 3, 6, {"KKKKKKKKK", "KWKKWKKK"});
  draw(p, 3, 1, {"..#####", ".#######", "#########", "##########"}, kShadow);
  draw(p, 4, 11, {"WWWWWWWW"});
}

void samuraiHelm(Picture& p, const Skin&) {
  draw(p, 2, 0, {
      "A.......A",
      ".A.....A",
      "..AYYYA",
  });
  draw(p, 3, 3, {
      "..######",
      ".#########",
      "###########",
      "........###",
      ".........##",
  }, kDark);
}

void medicCap(Picture& p, const Skin&) {
  draw(p, 3, 1, {"..#####", ".#######", "#########", ".#######"}, kSnow);
  p.vline(7, 1, 3, pal::red);
  p.hline(6, 8, 2, pal::red);
  p.vline(7, 11, 13, pal::red);
  p.hline(6, 8, 12, pal::red);
}

void minerHat(Picture& p, const Skin&) {
  draw(p, 2, 2, {
      "...######",
      "..########",
      ".##########",
      "############",
  }, kLemon);
  draw(p, 1, 3, {"WL", "YL"});
  p.set(5, 8, pal::rust);
}

void jesterHat(Picture& p, const Skin&) {
  draw(p, 0, 0, {
      "Y.............Y.",
      "cR..........pg..",
      ".cRR.####.pgg...",
      "..cRRR##gggg....",
      "...RRRRggggg....",
      "...ccccppppp....",
  });
  p.set(2, 12, pal::yellow);
  draw(p, 4, 10, {"..RRgg", "RRRRgggg", "RRRRgggg", "RRRRgggg"});
}

void droneParts(Picture& p, const Skin&) {
  draw(p, 2, 3, {"LSSSL..LSSSL", ".....KK", ".....SL", ".....SL"});
  draw(p, 3, 10, {"KKKKKKK"});
  p.hline(4, 12, 12, pal::orange);
  p.hline(3, 12, 14, pal::slate);
}

void cyclopsEye(Picture& p, const Skin&) {
  draw(p, 4, 4, {".WWW.", "WKKWW", "WKKWW", ".WWW."});
  p.set(5, 5, pal::white);
  draw(p, 6, 1, {"e", "e"});
  draw(p, 4, 10, {"KKKK", ".W.."});
}

void batWings(Picture& p, const Skin& s) {
  constexpr Mat wing{pal::wine, pal::plum, pal::magenta};
  draw(p, 0, 3, {
      "#..............#",
      "##............##",
      "###..........###",
      "####........####",
      "####........####",
      "#.##........##.#",
      "...#........#...",
  }, wing);
  draw(p, 1, 5, {"w", ".w", ".w"});
  draw(p, 13, 5, {".w", "w", "w"});
  draw(p, 4, 2, {"#.....#", "##...##"}, s.main);
}

void lavaCracks(Picture& p, const Skin&) {
  draw(p, 5, 1, {"..O", ".OA.O", "..Y.A"});
  draw(p, 6, 10, {"O..A", ".AY..O", "...OA"});
}

void toxicOoze(Picture& p, const Skin&) {
  draw(p, 8, 0, {".GY", ".GG"});
  draw(p, 5, 2, {"Y"});
  draw(p, 2, 10, {"G", "G"});
  draw(p, 12, 10, {".G", "GG"});
}

void goldieBow(Picture& p, const Skin&) {
  draw(p, 7, 1, {"RR.RR", "RcRcR", "R...R"});
  draw(p, 5, 6, {"W"});
  draw(p, 12, 3, {".W", "WWW", ".W"});
}

constexpr Skin kSkins[] = {
  // clang-format off
  // body          main     face    belly    feet     eyes          mouth         back        front          tint
    {Body::Round,  kBlue,   kNone,  kNone,   kNone,   Eyes::Bead,   Mouth::Smile, nullptr,    nullptr},                     // Default
    {Body::Round,  kFire,   kNone,  kGold,   kNone,   Eyes::Bead,   Mouth::Smile, nullptr,    flame},                       // Ember
    {Body::Square, kIce,    kNone,  kNone,   kBlue,   Eyes::Dot,    Mouth::Smile, nullptr,    icicles},                     // Frost
    {Body::Round,  kMoss,   kNone,  kNone,   kNone,   Eyes::Bead,   Mouth::Smile, nullptr,    sprout},                      // Moss
    {Body::Egg,    kLemon,  kNone,  kNone,   kGold,   Eyes::Bead,   Mouth::Grin,  nullptr,    boltCrest},                   // Bolt
    {Body::Round,  kPlum,   kNone,  kNone,   kNone,   Eyes::Wide,   Mouth::None,  nullptr,    plumStem},                    // Plum
    {Body::Bulky,  kBrown,  kNone,  kNone,   kMud,    Eyes::Dot,    Mouth::None,  nullptr,    tusks},                       // Tusk
    {Body::Egg,    kPink,   kNone,  kNone,   kOrchid, Eyes::Bead,   Mouth::Smile, nullptr,    coralBranches},               // Coral
    {Body::Bell,   kShadow, kNone,  kNone,   kDark,   Eyes::Glow,   Mouth::None,  nullptr,    hood,          pal::yellow},  // Shade
    {Body::Round,  kLemon,  kNone,  kNone,   kFire,   Eyes::Shades, Mouth::Grin,  nullptr,    strawHat},                    // Sunny
    {Body::Squat,  kStone,  kNone,  kNone,   kSteel,  Eyes::Dot,    Mouth::Smile, nullptr,    speckles},                    // Pebble
    {Body::Kid,    kStone,  kNone,  kSteel,  kShadow, Eyes::None,   Mouth::None,  nullptr,    knightHelm},                  // Knight
    {Body::Squat,  kLeaf,   kNone,  kBone,   kLeaf,   Eyes::None,   Mouth::None,  nullptr,    frogEyes},                    // Frog
    {Body::Square, kSteel,  kNone,  kNone,   kShadow, Eyes::None,   Mouth::None,  nullptr,    robotHead},                   // Robo
    {Body::Bell,   kSnow,   kNone,  kNone,   kNone,   Eyes::None,   Mouth::None,  nullptr,    ghostFace},                   // Ghost
    {Body::Kid,    kFire,   kSkin,  kBrown,  kDark,   Eyes::Dot,    Mouth::None,  nullptr,    vikingHelm},                  // Viking
    {Body::Kid,    kShadow, kNone,  kShadow, kDark,   Eyes::Dot,    Mouth::None,  nullptr,    ninjaMask},                   // Ninja
    {Body::Kid,    kBrown,  kSkin,  kSnow,   kDark,   Eyes::Patch,  Mouth::Grin,  nullptr,    pirateBandana},               // Pirate
    {Body::Robe,   kSnow,   kSkin,  kNavy,   kNone,   Eyes::Dot,    Mouth::None,  nullptr,    wizardHat},                   // Wizard
    {Body::Kid,    kFire,   kPaint, kLemon,  kRed,    Eyes::Dot,    Mouth::None,  nullptr,    clownTufts},                  // Clown
    {Body::Head,   kLeaf,   kNone,  kSnow,   kSteel,  Eyes::None,   Mouth::Smile, nullptr,    bigAlienEyes},                // Alien
    {Body::Round,  kLemon,  kNone,  kNone,   kDark,   Eyes::Bead,   Mouth::None,  nullptr,    beeParts},                    // Bee
    {Body::Squat,  kMud,    kNone,  kBrown,  kMud,    Eyes::Tiny,   Mouth::None,  nullptr,    moleNose},                    // Mole
    {Body::Egg,    kBrown,  kNone,  kSand,   kFire,   Eyes::None,   Mouth::None,  nullptr,    owlFace},                     // Owl
    {Body::Round,  kFire,   kNone,  kBone,   kDark,   Eyes::Dot,    Mouth::None,  foxTail,    foxFace},                     // Fox
    {Body::Round,  kSnow,   kNone,  kNone,   kDark,   Eyes::None,   Mouth::None,  nullptr,    pandaParts},                  // Panda
    {Body::Blob,   kIce,    kNone,  kNone,   kNone,   Eyes::Bead,   Mouth::Smile, nullptr,    slimeShine},                  // Slime
    {Body::Tall,   kMoss,   kNone,  kNone,   kMoss,   Eyes::Dot,    Mouth::Smile, nullptr,    cactusArms},                  // Cactus
    {Body::Kid,    kBone,   kBone,  kBone,   kSand,   Eyes::Dot,    Mouth::Smile, nullptr,    mushroomCap},                 // Mushroom
    {Body::Kid,    kBone,   kBone,  kShadow, kDark,   Eyes::None,   Mouth::None,  nullptr,    skullFace},                   // Skull
    {Body::Kid,    kGold,   kSkin,  kNavy,   kDark,   Eyes::None,   Mouth::None,  nullptr,    diverHelm},                   // Diver
    {Body::Kid,    kBrown,  kSkin,  kSnow,   kDark,   Eyes::Dot,    Mouth::None,  nullptr,    chefHat},                     // Chef
    {Body::Kid,    kBrown,  kSkin,  kRed,    kDark,   Eyes::Dot,    Mouth::Smile, nullptr,    kingCrown},                   // King
    {Body::Robe,   kGold,   kSkin,  kOrchid, kNone,   Eyes::Lash,   Mouth::None,  queenHair,  queenTiara},                  // Queen
    {Body::Kid,    kSnow,   kSnow,  kSnow,   kSteel,  Eyes::None,   Mouth::None,  astroPack,  astroHelm},                   // Astro
    {Body::Kid,    kBrown,  kSkin,  kNavy,   kMud,    Eyes::Dot,    Mouth::Smile, nullptr,    cowboyHat},                   // Cowboy
    {Body::Kid,    kSkin,   kSkin,  kDark,   kDark,   Eyes::Angry,  Mouth::None,  nullptr,    mohawk},                      // Punk
    {Body::Robe,   kSkin,   kSkin,  kFire,   kNone,   Eyes::Closed, Mouth::Smile, nullptr,    monkBeads},                   // Monk
    {Body::Round,  kRed,    kNone,  kNone,   kRuby,   Eyes::Angry,  Mouth::Fangs, impTail,    impHorns},                    // Imp
    {Body::Bulky,  kSnow,   kStone, kNone,   kStone,  Eyes::Dot,    Mouth::None,  nullptr,    yetiFur},                     // Yeti
    {Body::Squat,  kRed,    kNone,  kNone,   kRuby,   Eyes::None,   Mouth::Smile, nullptr,    crabParts},                   // Crab
    {Body::Bell,   kOrchid, kNone,  kNone,   kOrchid, Eyes::Wide,   Mouth::None,  nullptr,    squidMantle},                 // Squid
    {Body::Egg,    kNavy,   kNone,  kSnow,   kFire,   Eyes::Dot,    Mouth::None,  nullptr,    penguinBeak},                 // Penguin
    {Body::Round,  kSnow,   kNone,  kNone,   kSnow,   Eyes::Bead,   Mouth::None,  nullptr,    bunnyEars},                   // Bunny
    {Body::Round,  kSteel,  kNone,  kStone,  kSteel,  Eyes::Cat,    Mouth::None,  catTail,    catEars,       pal::yellow},  // Cat
    {Body::Round,  kLeaf,   kNone,  kBone,   kLeaf,   Eyes::Dot,    Mouth::None,  dinoSpikes, dinoTeeth},                   // Dino
    {Body::Bulky,  kSteel,  kNone,  kNone,   kShadow, Eyes::Glow,   Mouth::None,  nullptr,    golemMoss,     pal::cyan},    // Golem
    {Body::Round,  kFire,   kNone,  kNone,   kFire,   Eyes::None,   Mouth::None,  nullptr,    pumpkinFace},                 // Pumpkin
    {Body::Stack,  kSnow,   kNone,  kNone,   kNone,   Eyes::Dot,    Mouth::None,  nullptr,    snowmanParts},                // Snowman
    {Body::Kid,    kShadow, kSkin,  kDark,   kDark,   Eyes::None,   Mouth::Smile, nullptr,    banditMask},                  // Bandit
    {Body::Kid,    kDark,   kSkin,  kRed,    kDark,   Eyes::Angry,  Mouth::None,  nullptr,    samuraiHelm},                 // Samurai
    {Body::Kid,    kGold,   kSkin,  kLeaf,   kMoss,   Eyes::Bead,   Mouth::Smile, nullptr,    medicCap},                    // Medic
    {Body::Kid,    kBrown,  kSkin,  kNavy,   kMud,    Eyes::Dot,    Mouth::None,  nullptr,    minerHat},                    // Miner
    {Body::Kid,    kSkin,   kSkin,  kRed,    kDark,   Eyes::Bead,   Mouth::Grin,  nullptr,    jesterHat},                   // Jester
    {Body::Squat,  kSnow,   kNone,  kNone,   kShadow, Eyes::Glow,   Mouth::None,  nullptr,    droneParts,    pal::hotRed},  // Drone
    {Body::Bulky,  kSkin,   kNone,  kBrown,  kBrown,  Eyes::None,   Mouth::None,  nullptr,    cyclopsEye},                  // Cyclops
    {Body::Round,  kPlum,   kNone,  kNone,   kPlum,   Eyes::Wide,   Mouth::Fangs, batWings,   nullptr},                     // Bat
    {Body::Bulky,  kCrust,  kNone,  kNone,   kCrust,  Eyes::Glow,   Mouth::None,  nullptr,    lavaCracks,    pal::yellow},  // Lava
    {Body::Blob,   kLeaf,   kNone,  kNone,   kNone,   Eyes::Wide,   Mouth::Grin,  nullptr,    toxicOoze},                   // Toxic
    {Body::Round,  kGold,   kNone,  kNone,   kGold,   Eyes::Bead,   Mouth::Smile, nullptr,    goldieBow},                   // Goldie
  // clang-format on
};
static_assert(std::size(kSkins) == rosterNames.size(), "one recipe per roster name");

Picture drawSkin(const Skin& s) {
  Picture p(16, 16);
  if (s.back) s.back(p, s);
  paintBody(p, s);
  paintHand(p, s);
  if (s.front) s.front(p, s);
  const BodyShape& shape = kBodies[int(s.body)];
  drawEyes(p, s.eyes, shape.eyeX, shape.eyeY, s.tint);
  drawMouth(p, s.mouth, shape.mouthX, shape.mouthY);
  p.outline(pal::ink);
  return p;
}

}  // namespace

void drawSkins(ArtSet& set) {
  for (size_t i = 0; i < rosterNames.size(); ++i) set.add(rosterPath(i), drawSkin(kSkins[i]));
}

}  // namespace art
