// The screens: title, menu, selection frames, the pad marks, the choices of who plays each
// fighter and the window icon.
// Drawn last, so everything here is built from the skins and map tiles already in the set:
// when a skin or a tile changes, the menu and the title follow without touching this file.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "run/assets.h"
#include "arena/catalogue.h"
#include "screens/menu_layout.h"
#include "tools/art/lettering.h"
#include "tools/art/paint.h"

namespace art {
namespace {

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

// The name's letters as the font draws them, but for the P: blown up six times, the font's
// bowl (two rows over seven) left so small a hole under the outline that the letter read
// as an F at 3x and 4x. Its bowl takes four rows here, with a hole three cells square.
Picture nameMask(std::string_view word) {
  Picture mask = textMask(word);
  static const char* const bigP[glyphH] = {"####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."};
  for (size_t i = 0; i < word.size(); ++i)
    if (word[i] == 'P') {
      const int x0 = int(i) * 6;
      mask.fill(x0, 0, 5, glyphH, clear);
      pattern(mask, {bigP, bigP + glyphH}, x0, 0, pal::white);
    }
  return mask;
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
  const Picture pebble = blockLetters(nameMask("PEBBLE"), 6, pal::white, pal::silver, pal::mist, pal::white, pal::steel);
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

  // The prompt on a plate of its own so nothing behind it can drown it: one line for the
  // desktop and the page alike, a key or a tap (Enter, a click and a controller's A go on
  // too, as the README's table says).
  const std::string prompt = "PRESS SPACE OR TAP";
  const int pw = textWidth(prompt, 2), px = (canvasW - pw) / 2, py = 112;
  p.fill(px - 10, py - 6, pw + 20, 14 + 12, pal::ink);
  p.rect(px - 9, py - 5, pw + 18, 14 + 10, pal::amber);
  p.fill(px - 8, py - 4, pw + 16, 14 + 8, pal::night);
  shadowText(p, prompt, px, py, pal::yellow, pal::brick, 2);
  return p;
}

// ---------------------------------------------------------------------------------------
// Menu

// The menu's mark for a fighter driven by a controller: a small pad, d-pad on the left and
// four coloured buttons on the right. A controller that waits for a fighter to come free
// gets the same pad, greyed one shade down, with three dots across its face.
Picture padMarkPicture(bool waiting = false) {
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
  const std::pair<char, Rgba> greyed[] = {{'#', pal::ink},   {'w', pal::mist},  {'s', pal::steel}, {'m', pal::slate},
                                          {'d', pal::night}, {'k', pal::slate}, {'g', pal::slate}, {'r', pal::slate},
                                          {'b', pal::slate}, {'y', pal::slate}};
  Picture p(padMarkW, padMarkH);
  for (int y = 0; y < padMarkH; ++y)
    for (int x = 0; x < padMarkW; ++x)
      for (const auto& [ch, c] : waiting ? std::span(greyed) : std::span(colours))
        if (rows[size_t(y)][x] == ch) p.set(x, y, c);
  if (waiting)
    for (int x : {5, 7, 9}) p.set(x, 5, pal::white);
  return p;
}

// The menu's speaker: a cone with two sound waves while the sound is on, the same cone
// with a red cross while it is off, on a small slate tile with its corners cut.
Picture speakerPicture(bool on) {
  const std::vector<const char*> cone = {
      "......##",
      ".....#w#",
      "....#ws#",
      "####wss#",
      "#wwwsss#",
      "#wsssss#",
      "#msssss#",
      "####mss#",
      "....#ms#",
      ".....#m#",
      "......##",
  };
  const std::pair<char, Rgba> colours[] = {{'#', pal::ink}, {'w', pal::white}, {'s', pal::silver}, {'m', pal::mist}};
  Picture p(speakerButton.w, speakerButton.h, pal::slate);
  p.hline(1, p.w - 2, 0, pal::steel);
  p.vline(0, 1, p.h - 2, pal::steel);
  for (int cx : {0, p.w - 1})
    for (int cy : {0, p.h - 1}) p.set(cx, cy, clear);
  for (int y = 0; y < int(cone.size()); ++y)
    for (int x = 0; x < 8; ++x)
      for (const auto& [ch, c] : colours)
        if (cone[size_t(y)][x] == ch) p.set(1 + x, 1 + y, c);
  if (on) {
    for (int y = 5; y <= 7; ++y) p.set(11, y, pal::yellow);
    for (int y = 4; y <= 8; ++y) p.set(14, y, pal::yellow);
    for (auto [x, y] : {std::pair{10, 4}, {10, 8}, {13, 3}, {13, 9}, {12, 2}, {12, 10}}) p.set(x, y, pal::yellow);
  } else {
    for (int d = -2; d <= 2; ++d) {
      p.set(12 + d, 6 + d, pal::red);
      p.set(12 + d, 6 - d, pal::red);
    }
  }
  return p;
}

// The shape every choice of who plays a fighter shares: a dark outline with its corners cut.
void controlOutline(Picture& p, int x, int y) {
  p.fill(x, y, controlButtonW, controlButtonH, pal::ink);
  for (int cx : {x, x + controlButtonW - 1})
    for (int cy : {y, y + controlButtonH - 1}) p.set(cx, cy, clear);
}

// Draws rows of key letters, each letter a colour from `keys` ('.' and unknown letters are
// left alone).
void keyed(Picture& p, const std::vector<const char*>& rows, int x, int y,
           std::span<const std::pair<char, Rgba>> keys) {
  for (size_t j = 0; j < rows.size(); ++j)
    for (int i = 0; rows[j][i]; ++i)
      for (const auto& [ch, c] : keys)
        if (rows[j][i] == ch) p.set(x + i, y + int(j), c);
}

// Who plays a fighter (choice 0: a person, 1: the CPU on easy, 2: the CPU on hard), as a button
// in the fighter's colours with an icon and a word: a person's bust and "YOU" in white, or a
// robot's head and "EASY" in green or "HARD" in orange. The robot on hard frowns, and its eyes
// and antenna glow red where the easy one's glow green, so the three differ in shape, word and
// colour at once.
Picture controlPicture(int player, int choice) {
  const PlayerColours& c = playerColours(player);
  const int w = controlButtonW, h = controlButtonH;
  Picture p(w, h);
  controlOutline(p, 0, 0);
  p.fill(1, 1, w - 2, h - 2, mix(c.dark, pal::ink, 0.5));
  p.hline(1, w - 2, 1, c.base);
  p.hline(1, w - 2, h - 2, mix(c.dark, pal::ink, 0.7));

  const int iconX = 2, iconY = 3;
  if (choice == 0) {
    const std::pair<char, Rgba> keys[] = {{'h', pal::peach}, {'H', pal::tan}, {'b', c.light}, {'B', c.base}};
    keyed(p,
          {"..hhh..",
           ".hhhhH.",
           ".hhhhH.",
           ".hhhHH.",
           "..HHH..",
           ".......",
           ".bbbbB.",
           "bbbbbbB",
           "bbbbbBB"},
          iconX, iconY, keys);
  } else {
    const Rgba glow = choice == 1 ? pal::green : pal::hotRed;
    const std::pair<char, Rgba> keys[] = {{'w', pal::white}, {'s', pal::silver}, {'m', pal::mist},
                                          {'k', pal::ink},   {'e', glow}};
    const std::vector<const char*> easy = {"...e...",
                                           "...m...",
                                           ".wssss.",
                                           "wkkkkkm",
                                           "wkekekm",
                                           "wkkkkkm",
                                           "ssssssm",
                                           "smkkkmm",
                                           ".mmmmm."};
    const std::vector<const char*> hard = {"...e...",
                                           "...m...",
                                           ".wssss.",
                                           "wekkkem",
                                           "wkekekm",
                                           "wkkkkkm",
                                           "ssssssm",
                                           "smkkkmm",
                                           ".mmmmm."};
    keyed(p, choice == 1 ? easy : hard, iconX, iconY - 1, keys);
  }

  static constexpr const char* words[controlChoiceCount] = {"YOU", "EASY", "HARD"};
  const Rgba wordColour[controlChoiceCount] = {pal::white, pal::green, pal::orange};
  const std::string word = words[choice];
  const int textLeft = iconX + 7 + 1, textRight = w - 2;
  const int tx = textLeft + (textRight - textLeft - narrowTextWidth(word)) / 2;
  narrowText(p, word, tx, 4, pal::ink);
  narrowText(p, word, tx, 3, wordColour[choice]);
  return p;
}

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

// START's shape in the sky's blue, smaller, as it leads somewhere else than a fight here.
void drawOnline(Picture& p, const PixelRect& r) {
  p.fill(r.x, r.y, r.w, r.h, pal::ink);
  p.fill(r.x + 1, r.y + 1, r.w - 2, r.h - 2, pal::navy);
  p.fill(r.x + 2, r.y + 2, r.w - 4, 5, pal::blue);
  p.hline(r.x + 2, r.x + r.w - 3, r.y + 1, mix(pal::blue, pal::white, 0.45));
  p.hline(r.x + 1, r.x + r.w - 2, r.y + r.h - 2, mix(pal::navy, pal::ink, 0.5));
  const std::string label = "ONLINE";
  shadowText(p, label, r.x + (r.w - textWidth(label)) / 2, r.y + 4, pal::white, pal::ink);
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

// Where the menu draws the fighter's choice: the same outline, hollowed into an empty socket,
// so that the choice's picture covers it exactly.
void drawControlSlot(Picture& p, const PixelRect& r, int player) {
  const PlayerColours& c = playerColours(player);
  Picture slot(r.w, r.h);
  controlOutline(slot, 0, 0);
  slot.fill(1, 2, r.w - 2, r.h - 3, mix(pal::ink, c.dark, 0.3));
  slot.hline(1, r.w - 2, r.h - 2, mix(pal::ink, c.dark, 0.5));
  p.blit(slot, r.x, r.y);
}

void drawPlayerBlock(Picture& p, const ArtSet& set, int player, PixelRect (*button)(int)) {
  const auto [light, base, dark] = playerColours(player);
  const PixelRect first = button(0), last = button(skinButtonCount - 1);
  const int top = first.y - 1, bottom = last.y + last.h + 1;
  // A faint wash of the player's colour behind the whole block.
  p.fill(0, top, canvasW, bottom - top, mix(pal::night, dark, 0.22));
  p.fill(0, top, 3, bottom - top, base);
  p.vline(3, top, bottom - 1, dark);

  // Down the left margin: "PLAYER" over a big number, then who plays the fighter, then the
  // place of its pad mark. The 5 x 7 word is wider than the margin and ran under the first
  // skin button, so the label is set in the condensed cut, with a pixel of air before the
  // button's border (and the selection frame on it). The number is three times the font, so
  // the choice fits between it and the pad mark.
  const int marginCx = 4 + (first.x - 2 - 4) / 2;
  const std::string label = "PLAYER";
  const int labelX = marginCx + 1 - narrowTextWidth(label) / 2;
  narrowText(p, label, labelX + 1, top + 3, pal::ink);
  narrowText(p, label, labelX, top + 2, light);
  const Picture digit =
      outlinedWithShadow(blockLetters(player == 1 ? "1" : "2", 3, light, base, base, light, dark), 1, pal::ink, 1, pal::ink);
  p.blit(digit, marginCx + 1 - digit.w / 2, top + 12);
  drawControlSlot(p, controlButton(player - 1), player);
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
  const std::string hint = "P OR PAD START: PAUSE", quitHint = "ESC OR PAD BACK: QUIT";
  text(p, hint, buttonOnline.x - 8 - textWidth(hint), 3, pal::mist);
  text(p, quitHint, buttonOnline.x - 8 - textWidth(quitHint), 12, pal::mist);
  drawOnline(p, buttonOnline);
  drawQuit(p, buttonQuit);

  for (int j = 0; j < mapButtonCount; ++j) drawMapButton(p, set, mapButton(j), catalogue()[size_t(j)]);
  drawPlayerBlock(p, set, 1, p1Button);
  drawPlayerBlock(p, set, 2, p2Button);

  // The foot: each fighter's keys on a row of its own, a controller's buttons in one block
  // beside them (a pad drives either fighter alike), then what a pad does here, how to let
  // the CPU play a fighter, how to begin, and the start button. Pausing a fight is in the
  // header, and the pause panel itself tells how to go on or leave.
  const int footTop = player2Button(skinButtonCount - 1).y + 20 + 2;
  p.fill(0, footTop, canvasW, canvasH - footTop, mix(pal::ink, pal::night, 0.5));
  p.hline(0, canvasW - 1, footTop, pal::slate);
  const int row1 = footTop + 3, row2 = row1 + capH + 2;
  const std::vector<Control> keys1 = {
      {{"<", ">"}, "MOVE"}, {{"^"}, "JUMP"}, {{"RIGHT CTRL", "/", "RIGHT SHIFT"}, "SHOOT"}, {{"v"}, "BOMB"}};
  const std::vector<Control> keys2 = {{{"S", "F"}, "MOVE"}, {{"E"}, "JUMP"}, {{"SPACE"}, "SHOOT"}, {{"D"}, "BOMB"}};
  const int keysEnd = controlLine(p, 4, row1, "P1", player1Colours.light, keys1, 6);
  controlLine(p, 4, row2, "P2", player2Colours.light, keys2, 6);
  // The controller block: the pad mark as its tag, centred on the two rows, after a rule.
  const int ruleX = keysEnd + 5;
  p.vline(ruleX, row1, row2 + capH - 1, pal::slate);
  const Picture pad = padMarkPicture();
  p.blit(pad, ruleX + 4, row1 + (row2 + capH - row1 - pad.h) / 2);
  const int padX = ruleX + 4 + pad.w + 4;
  controlLine(p, padX, row1, "", 0, {{{"+"}, "MOVE"}, {{"(A)"}, "JUMP"}}, 6);
  controlLine(p, padX, row2, "", 0, {{{"(X)", "RT"}, "SHOOT"}, {{"(B)", "LT"}, "BOMB"}}, 6);
  const int line1 = row2 + capH + 2;
  text(p, "ON A PAD THE STICK PICKS A FIGHTER, PLAYER 1'S LB/RB THE MAP", 4, line1, pal::mist);
  text(p, "CLICK \"YOU\" FOR THE CPU. PAD Y: FIGHTER WITH NO PAD, ELSE P2", 4, line1 + 10, pal::mist);
  shadowText(p, "CLICK A MAP AND A FIGHTER, THEN START, ENTER OR PAD START!", 4, line1 + 20, pal::white, pal::ink);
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
  set.add("ui/logo.png", logo());
  set.add("ui/pad.png", padMarkPicture());
  set.add(padWaitingPath, padMarkPicture(true));
  set.add(speakerPaths[0], speakerPicture(false));
  set.add(speakerPaths[1], speakerPicture(true));
  for (int f = 0; f < 2; ++f)
    for (int c = 0; c < controlChoiceCount; ++c) set.add(controlPath(f, c), controlPicture(f + 1, c));
}

}  // namespace art
