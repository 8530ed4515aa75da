// The screens: title, menu, selection frames, winner banners and the window icon.
// Drawn last, so everything here is built from the skins and map tiles already in the set:
// when a skin or a tile changes, the menu and the title follow without touching this file.
#include <algorithm>
#include <string>
#include <vector>

#include "run/assets.h"
#include "arena/catalogue.h"
#include "screens/menu_layout.h"
#include "tools/art/paint.h"

namespace art {
namespace {

// Fighter 1 is blue, fighter 2 red, everywhere a player is named.
constexpr Rgba p1Light = pal::cyan, p1Base = pal::blue, p1Dark = pal::navy;
constexpr Rgba p2Light = pal::pink, p2Base = pal::red, p2Dark = pal::crimson;

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

// Mean colour of the opaque part of a region, weighted by alpha; `fallback` if none.
Rgba averageColour(const Picture& p, int x, int y, int w, int h, Rgba fallback) {
  double r = 0, g = 0, b = 0, wsum = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const Rgba c = p.get(i, j);
      const double a = alphaOf(c) / 255.0;
      r += a * ((c >> 16) & 0xff);
      g += a * ((c >> 8) & 0xff);
      b += a * (c & 0xff);
      wsum += a;
    }
  if (wsum < 1.0) return fallback;
  auto ch = [&](double v) { return uint32_t(v / wsum + 0.5) & 0xff; };
  return 0xff000000u | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}
Rgba averageColour(const Picture& p, Rgba fallback) { return averageColour(p, 0, 0, p.w, p.h, fallback); }

std::string slotPath(const MapEntry& m, const std::string& code) {
  for (const ThemeSlotFile& s : m.slots)
    if (code.size() == 1 && s.slot == code[0]) return std::string(m.folder) + s.file;
  return "";
}

// One pixel per grid cell: tiles by their mean colour, empty cells by the patch of
// background behind them, so the thumbnail keeps the sky's gradient.
Picture miniMap(const ArtSet& set, const MapEntry& m) {
  const Picture& bg = set.at(std::string(m.folder) + m.background);
  Picture p(gridColumns, gridRows, pal::ink);
  for (int r = 0; r < gridRows; ++r)
    for (int c = 0; c < gridColumns; ++c) {
      Rgba cell = averageColour(bg, c * tileSize, r * tileSize, tileSize, tileSize, pal::night);
      const std::string file = slotPath(m, (*m.grid)[r][c]);
      if (!file.empty()) {
        const Picture& tile = set.at(file);
        const Rgba t = averageColour(tile, cell);
        // A tile with holes (coral, cactus) lets the sky show through in proportion.
        double cover = 0;
        for (Rgba px : tile.px) cover += alphaOf(px) / 255.0;
        cover /= double(tile.px.size());
        cell = mix(cell, t, cover < 0.5 ? 0.5 + cover : 1.0);
      }
      p.set(c, r, cell);
    }
  return p;
}

// Text with a one-pixel drop shadow, the house style for small lettering on the screens.
void shadowText(Picture& p, std::string_view s, int x, int y, Rgba c, Rgba shadow, int scale = 1) {
  text(p, s, x + scale, y + scale, shadow, scale);
  text(p, s, x, y, c, scale);
}

void centredText(Picture& p, std::string_view s, int cx, int y, Rgba c, Rgba shadow, int scale = 1) {
  shadowText(p, s, cx - textWidth(s, scale) / 2, y, c, shadow, scale);
}

// Big lettering: the bitmap font blown up by whole pixels, each stroke lit from the top left
// (a light top and left edge, a dark bottom and right edge) over a three-band body.
Picture blockLetters(std::string_view s, int scale, Rgba light, Rgba base, Rgba dark, Rgba edgeLight, Rgba edgeDark) {
  Picture mask(textWidth(s, 1), glyphH);
  text(mask, s, 0, 0, pal::white, 1);
  Picture big(mask.w * scale, mask.h * scale);
  auto lit = [&](int x, int y) { return x >= 0 && y >= 0 && x < big.w && y < big.h && alphaOf(mask.get(x / scale, y / scale)); };
  for (int y = 0; y < big.h; ++y)
    for (int x = 0; x < big.w; ++x) {
      if (!lit(x, y)) continue;
      const int row = y / scale;
      Rgba c = row < 2 ? light : row < 5 ? base : dark;
      if (!lit(x, y + 1) || !lit(x + 1, y)) c = edgeDark;
      if (!lit(x, y - 1) || !lit(x - 1, y)) c = edgeLight;
      big.set(x, y, c);
    }
  return big;
}

// Surrounds a picture with an outline `thickness` pixels wide and a solid drop shadow.
Picture outlinedWithShadow(const Picture& letters, int thickness, Rgba outline, int shadowOffset, Rgba shadow) {
  const int pad = thickness + shadowOffset;
  Picture body(letters.w + 2 * pad, letters.h + 2 * pad);
  body.blit(letters, thickness, thickness);
  for (int i = 0; i < thickness; ++i) body.outline(outline);
  Picture out(body.w, body.h);
  for (int y = 0; y < body.h; ++y)
    for (int x = 0; x < body.w; ++x)
      if (alphaOf(body.get(x, y))) out.set(x + shadowOffset, y + shadowOffset, shadow);
  out.blit(body, 0, 0);
  return out;
}

// Draws a little picture given as rows of '#' (ink) and '.' (nothing).
void pattern(Picture& p, const std::vector<const char*>& rows, int x, int y, Rgba c) {
  for (size_t j = 0; j < rows.size(); ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] == '#') p.set(x + i, y + int(j), c);
}

const std::vector<const char*> arrowLeft = {"..#..", ".##..", "#####", ".##..", "..#.."};
const std::vector<const char*> arrowRight = {"..#..", "..##.", "#####", "..##.", "..#.."};
const std::vector<const char*> arrowUp = {"..#..", ".###.", "#####", "..#..", "..#.."};
const std::vector<const char*> arrowDown = {"..#..", "..#..", "#####", ".###.", "..#.."};

// A keyboard key: a raised cap with its label; returns the cap's width.
int keyCap(Picture& p, int x, int y, std::string_view label, const std::vector<const char*>* arrow = nullptr) {
  const int w = arrow ? 9 : textWidth(label) + 4, h = 11;
  p.fill(x, y, w, h, pal::ink);
  p.fill(x + 1, y, w - 2, h - 1, pal::mist);
  p.fill(x + 1, y + 1, w - 2, h - 3, pal::silver);
  p.hline(x + 1, x + w - 2, y + h - 2, pal::steel);
  p.set(x, y, pal::night);
  p.set(x + w - 1, y, pal::night);
  if (arrow)
    pattern(p, *arrow, x + 2, y + 2, pal::ink);
  else
    text(p, label, x + 2, y + 1, pal::ink);
  return w;
}

// A controller's face button: a round cap in the colour most pads give it, with its letter.
int padButtonCap(Picture& p, int x, int y, char letter) {
  const Rgba c = letter == 'A' ? pal::forest : letter == 'B' ? pal::crimson : letter == 'X' ? pal::navy : pal::amber;
  Picture cap(11, 11);
  cap.disc(5, 5, 5, c);
  cap.disc(4, 4, 3, mix(c, pal::white, 0.2));
  p.blit(cap, x, y);
  text(p, std::string(1, letter), x + 3, y + 2, pal::white);
  return 11;
}

// The d-pad: a raised cross.
int dpadCap(Picture& p, int x, int y) {
  Picture cross(11, 11);
  cross.fill(4, 1, 3, 9, pal::silver);
  cross.fill(1, 4, 9, 3, pal::silver);
  cross.hline(4, 6, 1, pal::white);
  cross.vline(1, 4, 6, pal::white);
  cross.set(5, 5, pal::mist);
  cross.hline(4, 6, 9, pal::mist);
  cross.vline(9, 4, 6, pal::mist);
  cross.outline(pal::ink);
  p.blit(cross, x, y);
  return 11;
}

// One line of controls: coloured tag, then keys and what they do.
struct Control {
  // "<", ">", "^", "v" draw as arrows; "(A)", "(B)", "(X)" as a controller's buttons, "+" as
  // its d-pad; anything else as a key cap with that label.
  std::vector<std::string> keys;
  const char* action;
};

void controlLine(Picture& p, int x, int y, std::string_view tag, Rgba tagColour, const std::vector<Control>& controls) {
  shadowText(p, tag, x, y + 2, tagColour, pal::ink);
  x += textWidth(tag) + 6;
  for (const Control& c : controls) {
    for (const std::string& k : c.keys) {
      if (k.size() == 3 && k[0] == '(') {
        x += padButtonCap(p, x, y, k[1]) + 1;
        continue;
      }
      if (k == "+") {
        x += dpadCap(p, x, y) + 1;
        continue;
      }
      const std::vector<const char*>* arrow = k == "<" ? &arrowLeft
                                              : k == ">" ? &arrowRight
                                              : k == "^" ? &arrowUp
                                              : k == "v" ? &arrowDown
                                                         : nullptr;
      x += keyCap(p, x, y, k, arrow) + 1;
    }
    x += 2;
    text(p, c.action, x, y + 2, pal::silver);
    x += textWidth(c.action) + 8;
  }
}

// ---------------------------------------------------------------------------------------
// Title

void drawSky(Picture& p, int horizon) {
  p.gradient(0, horizon, pal::ink, mix(pal::plum, pal::night, 0.35), 8);
  Rng rng(7);
  for (int i = 0; i < 70; ++i) {
    const int x = rng.range(0, p.w - 1), y = rng.range(0, horizon * 2 / 3);
    p.set(x, y, rng.chance(25) ? pal::white : pal::mist);
  }
  // A few brighter stars with a cross of light.
  for (auto [x, y] : {std::pair{30, 20}, std::pair{452, 34}, std::pair{250, 96}, std::pair{96, 110}}) {
    p.set(x, y, pal::white);
    p.set(x - 1, y, pal::mist);
    p.set(x + 1, y, pal::mist);
    p.set(x, y - 1, pal::mist);
    p.set(x, y + 1, pal::mist);
  }
}

// Rolling silhouettes: a row of round-topped hills of seeded sizes, the tallest one wins.
void drawHills(Picture& p, int base, int amplitude, int seed, Rgba body, Rgba rim) {
  Rng rng{uint32_t(seed)};
  struct Hill {
    int cx, r, h;
  };
  std::vector<Hill> hills;
  for (int x = -20; x < p.w + 40; x += rng.range(30, 60)) hills.push_back({x, rng.range(30, 60), rng.range(amplitude / 2, amplitude)});
  for (int x = 0; x < p.w; ++x) {
    int h = 0;
    for (const Hill& hill : hills) {
      const double d = double(x - hill.cx) / hill.r;
      if (d * d < 1.0) h = std::max(h, int(hill.h * (1.0 - d * d)));
    }
    const int top = base - h;
    p.vline(x, top, p.h - 1, body);
    p.set(x, top, rim);
  }
}

Picture drawTitle(const ArtSet& set) {
  Picture p(canvasW, canvasH, pal::ink);
  const int ground = 224;
  drawSky(p, ground);

  // A big low planet behind the hills, for depth.
  p.disc(372, 150, 46, mix(pal::plum, pal::night, 0.4));
  p.disc(366, 144, 42, mix(pal::magenta, pal::plum, 0.55));
  p.ring(372, 150, 44, 47, mix(pal::plum, pal::night, 0.4));
  p.ellipse(350, 128, 9, 5, mix(pal::magenta, pal::pink, 0.25));

  drawHills(p, 196, 22, 3, mix(pal::night, pal::plum, 0.45), mix(pal::plum, pal::magenta, 0.3));
  drawHills(p, 212, 16, 9, mix(pal::ink, pal::night, 0.6), mix(pal::night, pal::slate, 0.6));

  // The arena strip: the first map's ground, with a couple of floating ledges.
  const MapEntry& m = catalogue()[0];
  const std::string top = slotPath(m, "2"), body = slotPath(m, "1"), ledge = slotPath(m, "3");
  for (int x = 0; x < canvasW; x += tileSize) {
    if (!top.empty()) p.blit(set.at(top), x, ground);
    if (!body.empty()) p.blit(set.at(body), x, ground + tileSize);
  }
  // Ledges sit where the title's corners are empty, like platforms of a real arena.
  const std::string ledgeFile = ledge.empty() ? top : ledge;
  if (!ledgeFile.empty())
    for (int i = 0; i < 3; ++i) {
      p.blit(set.at(ledgeFile), 8 + i * tileSize, 150);
      p.blit(set.at(ledgeFile), canvasW - 8 - (i + 1) * tileSize, 150);
    }
  // Soft shade at the foot of the sky so the strip reads as a floor.
  for (int x = 0; x < canvasW; ++x) p.blend(x, ground - 1, withAlpha(pal::ink, 90));

  // The name.
  const Picture pebble = blockLetters("PEBBLE", 6, pal::white, pal::silver, pal::mist, pal::white, pal::steel);
  const Picture clash = blockLetters("CLASH", 6, pal::yellow, pal::amber, pal::orange, pal::yellow, pal::brick);
  Picture name(pebble.w + 6 + clash.w, pebble.h);
  name.blit(pebble, 0, 0);
  name.blit(clash, pebble.w + 6, 0);
  const Picture title = outlinedWithShadow(name, 2, pal::ink, 4, pal::plum);
  const int titleX = (canvasW - title.w) / 2 + 2, titleY = 22;
  p.blit(title, titleX, titleY);
  centredText(p, "TWO FIGHTERS. ONE ARENA. NO MERCY.", canvasW / 2, titleY + title.h + 4, pal::silver, pal::ink);

  // The fighters, four times life size, squaring up on the ground. Skins face left, so
  // fighter 1 on the left is mirrored.
  const int s = 4;
  const Picture left = set.at(rosterPath(0)).mirrored().scaled(s);
  const Picture right = set.at(rosterPath(1)).scaled(s);
  const Picture& pistol = set.at("weapons/pistol.png");
  const int leftX = 92, rightX = canvasW - 92 - right.w, footY = ground - left.h;
  // A soft shadow under each fighter.
  for (int cx : {leftX + left.w / 2, rightX + right.w / 2}) {
    Picture shade(61, 7);
    shade.ellipse(30, 3, 26, 3, withAlpha(pal::ink, 110));
    p.blit(shade, cx - 30, ground - 3);
  }
  p.blit(pistol.mirrored().scaled(s), leftX + 15 * s, footY);
  p.blit(pistol.scaled(s), rightX - 15 * s, footY);
  p.blit(left, leftX, footY);
  p.blit(right, rightX, footY);

  // A spark where their aims cross.
  const int sx = canvasW / 2, sy = 178;
  p.line(sx - 10, sy, sx + 10, sy, pal::amber);
  p.line(sx, sy - 10, sx, sy + 10, pal::amber);
  p.line(sx - 6, sy - 6, sx + 6, sy + 6, pal::orange);
  p.line(sx - 6, sy + 6, sx + 6, sy - 6, pal::orange);
  p.disc(sx, sy, 3, pal::yellow);
  p.disc(sx, sy, 1, pal::white);

  // The prompt on a plate of its own so nothing behind it can drown it.
  const std::string prompt = "PRESS SPACE";
  const int pw = textWidth(prompt, 2), px = (canvasW - pw) / 2, py = 112;
  p.fill(px - 10, py - 6, pw + 20, 14 + 12, pal::ink);
  p.rect(px - 9, py - 5, pw + 18, 14 + 10, pal::amber);
  p.fill(px - 8, py - 4, pw + 16, 14 + 8, pal::night);
  shadowText(p, prompt, px, py, pal::yellow, pal::brick, 2);
  return p;
}

// ---------------------------------------------------------------------------------------
// Menu

void drawQuit(Picture& p, const PixelRect& r) {
  p.fill(r.x, r.y, r.w, r.h, pal::wine);
  p.fill(r.x + 1, r.y, r.w - 1, r.h - 1, pal::crimson);
  p.hline(r.x + 1, r.x + r.w - 1, r.y, pal::red);
  for (int i = 0; i < 6; ++i) {
    p.set(r.x + 2 + i, r.y + 2 + i, pal::white);
    p.set(r.x + 7 - i, r.y + 2 + i, pal::white);
  }
}

void drawStart(Picture& p, const PixelRect& r) {
  p.fill(r.x, r.y, r.w, r.h, pal::ink);
  p.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, pal::forest);
  p.fill(r.x + 2, r.y + 2, r.w - 4, 7, pal::green);
  p.hline(r.x + 2, r.x + r.w - 3, r.y + 1, mix(pal::green, pal::white, 0.45));
  p.hline(r.x + 1, r.x + r.w - 2, r.y + r.h - 2, pal::pine);
  const std::string label = "START";
  const int tw = textWidth(label, 2), arrowW = 7, gap = 5;
  const int x = r.x + (r.w - tw - gap - arrowW) / 2, y = r.y + 3;
  shadowText(p, label, x, y, pal::white, pal::pine, 2);
  // A "play" triangle after the word.
  const int tx = x + tw + gap, ty = y + 3;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < 7; ++i) {
      const int half = i < 4 ? i : 6 - i;
      p.hline(tx + 1 - pass, tx + half + 1 - pass, ty + i + 1 - pass, pass ? pal::white : pal::pine);
    }
}

void drawMapButton(Picture& p, const ArtSet& set, const PixelRect& r, const MapEntry& m) {
  const Picture thumb = miniMap(set, m);
  // The name plate takes the map's own ground colour, darkened to stay quiet.
  const std::string groundFile = slotPath(m, "2").empty() ? slotPath(m, "1") : slotPath(m, "2");
  const Rgba ground = groundFile.empty() ? pal::slate : averageColour(set.at(groundFile), pal::slate);
  const Rgba plate = mix(ground, pal::night, 0.72), plateLight = mix(ground, pal::night, 0.55);
  p.fill(r.x, r.y, r.w, r.h, pal::ink);
  p.rect(r.x, r.y, r.w, r.h, pal::steel);
  p.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, plate);
  p.hline(r.x + 1, r.x + r.w - 2, r.y + 1, plateLight);
  p.set(r.x, r.y, pal::night);
  p.set(r.x + r.w - 1, r.y, pal::night);
  p.set(r.x, r.y + r.h - 1, pal::night);
  p.set(r.x + r.w - 1, r.y + r.h - 1, pal::night);
  p.blit(thumb, r.x + 2, r.y + 2);
  p.vline(r.x + 2 + thumb.w, r.y + 2, r.y + 2 + thumb.h - 1, pal::ink);
  const std::string name = upper(m.name);
  const int textLeft = r.x + 2 + thumb.w + 1, textRight = r.x + r.w - 2;
  centredText(p, name, (textLeft + textRight) / 2, r.y + 6, pal::cream, pal::ink);
}

void drawSkinButton(Picture& p, const Picture& skin, const PixelRect& r, Rgba tint) {
  p.fill(r.x, r.y, r.w, r.h, mix(pal::slate, tint, 0.25));
  p.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, pal::ink);
  // A faint floor under the feet.
  p.hline(r.x + 2, r.x + r.w - 3, r.y + r.h - 3, mix(pal::ink, pal::slate, 0.6));
  p.blit(skin, r.x + (r.w - skin.w) / 2, r.y + (r.h - skin.h) / 2);
}

void drawPlayerBlock(Picture& p, const ArtSet& set, int player, PixelRect (*button)(int)) {
  const bool one = player == 1;
  const Rgba light = one ? p1Light : p2Light, base = one ? p1Base : p2Base, dark = one ? p1Dark : p2Dark;
  const PixelRect first = button(0), last = button(skinButtonCount - 1);
  const int top = first.y - 1, bottom = last.y + last.h + 1;
  // A faint wash of the player's colour behind the whole block.
  p.fill(0, top, canvasW, bottom - top, mix(pal::night, dark, 0.22));
  p.fill(0, top, 3, bottom - top, base);
  p.vline(3, top, bottom - 1, dark);

  // "PLAYER" over a big number, in the left margin.
  const int marginCx = 4 + (first.x - 2 - 4) / 2;
  centredText(p, "PLAYER", marginCx + 1, top + 8, light, pal::ink);
  const Picture digit = outlinedWithShadow(blockLetters(one ? "1" : "2", 4, light, base, base, light, dark), 1, pal::ink, 1, pal::ink);
  p.blit(digit, marginCx + 1 - digit.w / 2, top + 20);
  for (int i = 0; i < skinButtonCount; ++i) drawSkinButton(p, set.at(rosterPath(i)), button(i), dark);
}

PixelRect p1Button(int i) { return player1Button(i); }
PixelRect p2Button(int i) { return player2Button(i); }

Picture drawMenu(const ArtSet& set) {
  Picture p(canvasW, canvasH, pal::night);
  // Header band.
  p.fill(0, 0, canvasW, 20, pal::ink);
  p.hline(0, canvasW - 1, 20, pal::slate);
  shadowText(p, "CHOOSE YOUR ARENA", mapButton(0).x, 3, pal::yellow, pal::brick, 2);
  const std::string hint = "CLICK A MAP AND A FIGHTER", padHint = "PAD: STICK FIGHTER, P1 LB/RB MAP";
  text(p, hint, buttonQuit.x - 8 - textWidth(hint), 3, pal::mist);
  text(p, padHint, buttonQuit.x - 8 - textWidth(padHint), 12, pal::mist);
  drawQuit(p, buttonQuit);

  for (int j = 0; j < mapButtonCount; ++j) drawMapButton(p, set, mapButton(j), catalogue()[size_t(j)]);
  drawPlayerBlock(p, set, 1, p1Button);
  drawPlayerBlock(p, set, 2, p2Button);

  // The foot: controls for both fighters, how to begin, and the start button.
  const int footTop = player2Button(skinButtonCount - 1).y + 20 + 2;
  p.fill(0, footTop, canvasW, canvasH - footTop, mix(pal::ink, pal::night, 0.5));
  p.hline(0, canvasW - 1, footTop, pal::slate);
  controlLine(p, 4, footTop + 4, "P1", p1Light,
              {{{"<", ">"}, "MOVE"}, {{"^"}, "JUMP"}, {{"RIGHT CTRL"}, "SHOOT"}, {{"v"}, "BOMB"}});
  controlLine(p, 4, footTop + 17, "P2", p2Light, {{{"S", "F"}, "MOVE"}, {{"E"}, "JUMP"}, {{"SPACE"}, "SHOOT"}, {{"D"}, "BOMB"}});
  // A controller, on either fighter: the stick moves as well as the d-pad.
  const int padX = 270;
  controlLine(p, padX, footTop + 4, "PAD", pal::silver, {{{"+"}, "MOVE"}, {{"(A)"}, "JUMP"}, {{"(X)", "RT"}, "SHOOT"}});
  controlLine(p, padX + textWidth("PAD"), footTop + 17, "", pal::silver, {{{"(B)", "LT"}, "BOMB"}});
  text(p, "ESC OR PAD BACK DURING A FIGHT GOES BACK TO THIS MENU", 4, footTop + 32, pal::mist);
  shadowText(p, "CLICK START, PRESS KEYPAD ENTER OR PAD START TO FIGHT!", 4, footTop + 44, pal::white, pal::ink);
  drawStart(p, buttonStart);
  return p;
}

// ---------------------------------------------------------------------------------------
// Selection frames, banners, icon

Picture selector(int w, int h) {
  Picture p(w, h);
  p.rect(0, 0, w, h, pal::yellow);
  p.rect(1, 1, w - 2, h - 2, pal::yellow);
  // Rounded outer corners and a white glint top left, so the frame reads as a solid ring.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) p.set(x, y, clear);
  p.hline(1, 4, 0, pal::white);
  p.vline(0, 1, 4, pal::white);
  p.set(1, 1, pal::white);
  p.hline(w - 5, w - 2, h - 1, pal::amber);
  p.vline(w - 1, h - 5, h - 2, pal::amber);
  p.set(w - 2, h - 2, pal::amber);
  return p;
}

void star(Picture& p, int cx, int cy, Rgba c, Rgba core) {
  p.hline(cx - 3, cx + 3, cy, c);
  p.vline(cx, cy - 3, cy + 3, c);
  p.fill(cx - 1, cy - 1, 3, 3, c);
  p.set(cx, cy, core);
}

Picture banner(int player) {
  const bool one = player == 1;
  const Rgba light = one ? p1Light : p2Light, base = one ? p1Base : p2Base, dark = one ? p1Dark : p2Dark;
  Picture p(200, 40);
  // The panel hangs from the top of the screen: flat top, rounded lower corners.
  p.fill(0, 0, 200, 39, pal::ink);
  p.fill(1, 0, 198, 38, pal::amber);
  p.fill(2, 0, 196, 36, dark);
  p.fill(3, 0, 194, 34, base);
  for (int y = 0; y < 14; ++y) p.hline(3, 196, y, mix(base, light, 0.35));
  p.hline(3, 196, 0, pal::amber);
  p.hline(3, 196, 1, pal::yellow);
  p.hline(3, 196, 33, dark);
  for (auto [x, y] : {std::pair{0, 38}, std::pair{199, 38}, std::pair{1, 38}, std::pair{198, 38}, std::pair{0, 37}, std::pair{199, 37}})
    p.set(x, y, clear);
  p.set(1, 37, pal::ink);
  p.set(198, 37, pal::ink);
  p.set(2, 36, pal::amber);
  p.set(197, 36, pal::amber);

  // Two pedestals where the game draws the winner.
  for (int sx : {44, 140}) {
    p.fill(sx - 2, 10, 20, 20, pal::ink);
    p.fill(sx - 1, 11, 18, 18, mix(dark, pal::ink, 0.55));
    p.hline(sx - 1, sx + 16, 28, pal::amber);
    p.hline(sx - 1, sx + 16, 29, pal::brick);
  }

  // The words, between the pedestals.
  const std::string who = one ? "PLAYER 1" : "PLAYER 2";
  centredText(p, who, 100, 6, pal::white, pal::ink);
  centredText(p, "WINS!", 100 + 1, 16, pal::yellow, pal::ink, 2);

  // Stars at the ends.
  star(p, 20, 16, pal::yellow, pal::white);
  star(p, 179, 16, pal::yellow, pal::white);
  star(p, 29, 25, pal::amber, pal::yellow);
  star(p, 170, 25, pal::amber, pal::yellow);
  return p;
}

// The menu's mark for a fighter driven by a controller: a small pad, d-pad on the left and
// four coloured buttons on the right.
Picture padMarkPicture() {
  const std::vector<const char*> rows = {
      "..###########..",
      ".#wwwwwwwwwww#.",
      "#wssssssssssss#",
      "#wsdsskskssysm#",
      "#wdddsssssbsrm#",
      "#wsdsssssssgsm#",
      "#sssssmmmssssm#",
      "#ssss#####sssm#",
      ".#mm#.....#mm#.",
      "..##.......##..",
  };
  const std::pair<char, Rgba> colours[] = {{'#', pal::ink},   {'w', pal::white}, {'s', pal::silver}, {'m', pal::mist},
                                           {'d', pal::night}, {'k', pal::steel}, {'g', pal::green},  {'r', pal::red},
                                           {'b', pal::blue},  {'y', pal::yellow}};
  Picture p(padMarkW, padMarkH);
  for (int y = 0; y < padMarkH; ++y)
    for (int x = 0; x < padMarkW; ++x)
      for (const auto& [ch, c] : colours)
        if (rows[size_t(y)][x] == ch) p.set(x, y, c);
  return p;
}

Picture logo() {
  Picture p(32, 32);
  // A pebble with a face, lit from the top left.
  Picture stone(32, 32);
  stone.ellipse(15, 19, 12, 10, pal::slate);
  stone.ellipse(14, 18, 11, 9, pal::steel);
  stone.ellipse(12, 16, 8, 6, pal::mist);
  stone.ellipse(10, 14, 4, 3, pal::silver);
  stone.set(8, 13, pal::white);
  stone.set(9, 13, pal::white);
  // Speckles.
  stone.set(20, 22, pal::slate);
  stone.set(22, 18, pal::slate);
  stone.set(17, 25, pal::slate);
  // Eyes on the left side, where fighters face.
  for (int ex : {7, 13}) {
    stone.fill(ex, 16, 3, 4, pal::white);
    stone.fill(ex, 17, 2, 3, pal::ink);
  }
  stone.hline(8, 12, 23, pal::ink);
  stone.outline(pal::ink);
  p.blit(stone, 0, 0);
  // The spark.
  p.line(26, 1, 26, 11, pal::orange);
  p.line(21, 6, 31, 6, pal::orange);
  p.line(23, 3, 29, 9, pal::amber);
  p.line(23, 9, 29, 3, pal::amber);
  p.fill(25, 5, 3, 3, pal::yellow);
  p.set(26, 6, pal::white);
  return p;
}

// The logo redrawn for 16 pixels, where halving the 32-pixel one would smear its eyes
// away: every pixel placed by hand, same pebble, same spark.
Picture smallLogo() {
  static const char* const rows[] = {
      ".............o..",  // 0  the spark
      "............aya.",  // 1
      "...........oywyo",  // 2
      "....kkkkkk..aya.",  // 3
      "..kkssllllkk.o..",  // 4
      ".kssllllllbbk...",  // 5
      "kslllllllbbbbk..",  // 6
      "klwwlwwlbbbbbk..",  // 7  eyes on the left, where fighters face
      "klkwlkwbbbbbbdk.",  // 8
      "kllllbbbbbdbbdk.",  // 9
      "klbkkkbbbbbbbdk.",  // 10 the mouth
      "kbbbbbbbbbbbddk.",  // 11
      ".kbbbbbbbbddddk.",  // 12
      ".kdbbbbbddddddk.",  // 13
      "..kkddddddddkk..",  // 14
      "....kkkkkkkk....",  // 15
  };
  struct Key {
    char c;
    Rgba colour;
  };
  constexpr Key keys[] = {{'k', pal::ink},   {'d', pal::slate},  {'b', pal::steel}, {'l', pal::mist},
                          {'s', pal::silver}, {'w', pal::white},  {'o', pal::orange}, {'a', pal::amber},
                          {'y', pal::yellow}};
  Picture p(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (const Key& k : keys)
        if (rows[y][x] == k.c) p.set(x, y, k.colour);
  return p;
}

}  // namespace

// The desktop's icon theme wants the logo at six sizes. Only whole-pixel scales of the two
// hand-drawn logos are used, so no size is blurred by resampling.
void drawIcons(ArtSet& set) {
  const Picture big = logo(), small = smallLogo();
  const struct {
    int size;
    const Picture& from;
  } sizes[] = {{16, small}, {32, big}, {48, small}, {64, big}, {128, big}, {256, big}};
  for (const auto& s : sizes) {
    const std::string n = std::to_string(s.size);
    set.add("icons/hicolor/" + n + "x" + n + "/apps/pebbleclash.png", s.from.scaled(s.size / s.from.w));
  }
}

void drawUi(ArtSet& set) {
  set.addOpaque("ui/title.png", drawTitle(set));
  set.addOpaque("ui/menu.png", drawMenu(set));
  set.add("ui/selectorLong.png", selector(mapButton(0).w, mapButton(0).h));
  set.add("ui/selectorShort.png", selector(player1Button(0).w, player1Button(0).h));
  set.add("ui/player1win.png", banner(1));
  set.add("ui/player2win.png", banner(2));
  set.add("ui/logo.png", logo());
  set.add("ui/pad.png", padMarkPicture());
}

}  // namespace art
