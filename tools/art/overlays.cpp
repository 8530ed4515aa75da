// What the match and the menu draw over themselves: the fighters' tags, the three banners
// (a winner each, and the draw), the line under a banner, the tally's digits, and the
// pause and quit panels. Each picture's size and place on the canvas are in app/assets.h.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "run/assets.h"
#include "tools/art/lettering.h"
#include "tools/art/paint.h"

namespace art {
namespace {

// "P1" / "P2" in the smallest lettering on a pill of the player's colour, with a dark
// outline that keeps it apart from any arena behind it.
Picture tag(int player) {
  const PlayerColours& c = playerColours(player);
  Picture p(fighterTagW, fighterTagH);
  p.fill(1, 0, fighterTagW - 2, fighterTagH, pal::ink);
  p.fill(0, 1, fighterTagW, fighterTagH - 2, pal::ink);
  p.fill(1, 1, fighterTagW - 2, fighterTagH - 2, c.base);
  const std::string label = player == 1 ? "P1" : "P2";
  tinyText(p, label, (fighterTagW - tinyTextWidth(label)) / 2, 1, pal::white);
  return p;
}

// The tally's glyphs: the font's digits and dash, white lit from the top, each in a dark
// outline of its own so a run of them reads on the banner's colours.
Picture digits() {
  Picture strip(tallyGlyphW * tallyGlyphCount, tallyGlyphH);
  const std::string glyphs = "0123456789-";
  for (int i = 0; i < tallyGlyphCount; ++i) {
    Picture g(tallyGlyphW, tallyGlyphH);
    text(g, glyphs.substr(size_t(i), 1), 1, 1, pal::white);
    for (int y = 5; y < tallyGlyphH; ++y)
      for (int x = 0; x < tallyGlyphW; ++x)
        if (g.get(x, y) == pal::white) g.set(x, y, pal::silver);
    g.outline(pal::ink);
    strip.blit(g, i * tallyGlyphW, 0);
  }
  return strip;
}

void star(Picture& p, int cx, int cy, Rgba c, Rgba core) {
  p.hline(cx - 3, cx + 3, cy, c);
  p.vline(cx, cy - 3, cy + 3, c);
  p.fill(cx - 1, cy - 1, 3, 3, c);
  p.set(cx, cy, core);
}

// The panel all three banners share. It hangs from the top of the screen: flat top, rounded
// lower corners, an amber rim; its body takes the left player's colours left of `split(y)`
// and the right one's from there on. Two pedestals for the skins, and at each end a
// fighter's tag over the place for its tally.
template <typename Split>
Picture bannerPanel(const PlayerColours& left, const PlayerColours& right, Split split) {
  Picture p(bannerW, bannerH);
  p.fill(0, 0, bannerW, 39, pal::ink);
  p.fill(1, 0, bannerW - 2, 38, pal::amber);
  for (int y = 0; y < 36; ++y)
    for (int x = 2; x < bannerW - 2; ++x) {
      const PlayerColours& c = x < split(y) ? left : right;
      const bool rim = x == 2 || x == bannerW - 3 || y >= 34;
      p.set(x, y, rim || y == 33 ? c.dark : y < 14 ? mix(c.base, c.light, 0.35) : c.base);
    }
  p.hline(3, bannerW - 4, 0, pal::amber);
  p.hline(3, bannerW - 4, 1, pal::yellow);
  const int r = bannerW - 1;
  for (auto [x, y] : {std::pair{0, 38}, std::pair{r, 38}, std::pair{1, 38}, std::pair{r - 1, 38}, std::pair{0, 37}, std::pair{r, 37}})
    p.set(x, y, clear);
  p.set(1, 37, pal::ink);
  p.set(r - 1, 37, pal::ink);
  p.set(2, 36, pal::amber);
  p.set(r - 2, 36, pal::amber);

  for (auto [sx, c] : {std::pair{44, &left}, std::pair{140, &right}}) {
    p.fill(sx - 2, 10, 20, 20, pal::ink);
    p.fill(sx - 1, 11, 18, 18, mix(c->dark, pal::ink, 0.55));
    p.hline(sx - 1, sx + 16, 28, pal::amber);
    p.hline(sx - 1, sx + 16, 29, pal::brick);
  }

  for (auto [cx, player] : {std::pair{bannerTallyX1, 1}, std::pair{bannerTallyX2, 2}}) {
    p.blit(tag(player), cx - fighterTagW / 2, bannerTallyY - 2 - fighterTagH);
    // Small stars beside the tag keep the ends festive; the tally goes under it.
    star(p, cx - 12, bannerTallyY - 5, pal::yellow, pal::white);
    star(p, cx + 12, bannerTallyY - 5, pal::yellow, pal::white);
  }
  return p;
}

Picture winnerBanner(int player) {
  const PlayerColours& c = playerColours(player);
  Picture p = bannerPanel(c, c, [](int) { return bannerW; });
  centredText(p, player == 1 ? "PLAYER 1" : "PLAYER 2", bannerW / 2, 6, pal::white, pal::ink);
  centredText(p, "WINS!", bannerW / 2 + 1, 16, pal::yellow, pal::ink, 2);
  return p;
}

// Both down in the same frame: blue and red meet on a slant between the pedestals, each
// half behind its own fighter.
Picture drawBanner() {
  Picture p = bannerPanel(player1Colours, player2Colours, [](int y) { return 106 - y / 3; });
  centredText(p, "NOBODY WINS", bannerW / 2, 6, pal::white, pal::ink);
  centredText(p, "DRAW!", bannerW / 2 + 1, 16, pal::yellow, pal::ink, 2);
  return p;
}

// A dark plate with a one-pixel ink edge, a faint light rule at its top and a brick one at
// its foot: the ground of every line and panel drawn over the game. A line's plate has its
// corners rounded off; a panel has an amber rim, as the banners do, and stays opaque to its
// corners.
Picture plate(int w, int h, Rgba fill, bool rounded) {
  Picture p(w, h, pal::ink);
  if (rounded)
    for (auto [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}}) p.set(x, y, clear);
  else
    p.rect(1, 1, w - 2, h - 2, pal::amber);  // a panel's rim, as on the banners
  const int in = rounded ? 1 : 2;
  p.fill(in, in, w - 2 * in, h - 2 * in, fill);
  p.hline(in + 1, w - in - 2, h - in - 1, pal::brick);
  p.hline(in + 1, w - in - 2, in, mix(fill, pal::white, 0.12));
  return p;
}

// Keys in yellow, what they do in white.
struct Phrase {
  std::string keys, action;
};
int phraseWidth(const std::vector<Phrase>& line, int gap) {
  int w = 0;
  for (const Phrase& ph : line) w += textWidth(ph.keys + ": " + ph.action) + 1 + gap;
  return line.empty() ? 0 : w - gap;
}
void phrases(Picture& p, const std::vector<Phrase>& line, int x, int y, int gap) {
  for (const Phrase& ph : line) {
    shadowText(p, ph.keys + ":", x, y, pal::yellow, pal::ink);
    x += textWidth(ph.keys + ": ");
    shadowText(p, ph.action, x, y, pal::white, pal::ink);
    x += textWidth(ph.action) + 1 + gap;
  }
}

Picture rematchHint() {
  const std::vector<Phrase> line = {{"ENTER/START", "REMATCH"}, {"ESC/BACK", "MENU"}};
  const int gap = 18, w = phraseWidth(line, gap) + 10;
  Picture p = plate(w, 13, pal::night, true);
  phrases(p, line, 5, 3, gap);
  return p;
}

// A panel's heading in big lettering, lit like the title's name.
Picture heading(std::string_view word, Rgba light, Rgba base, Rgba dark, Rgba edgeDark) {
  return outlinedWithShadow(blockLetters(word, 3, light, base, dark, light, edgeDark), 1, pal::ink, 1, pal::ink);
}

Picture pausedPanel() {
  const Picture word = heading("PAUSED", pal::white, pal::silver, pal::mist, pal::steel);
  const std::vector<Phrase> lines[] = {{{"P OR PAD START", "PLAY ON"}}, {{"ESC OR PAD BACK", "MENU"}}};
  int widest = word.w;
  for (const auto& line : lines) widest = std::max(widest, phraseWidth(line, 0));
  const int w = widest + 28, h = 6 + word.h + 4 + 10 * 2 + 4;
  Picture p = plate(w, h, pal::night, false);
  p.blit(word, (w - word.w) / 2, 6);
  int y = 6 + word.h + 4;
  for (const auto& line : lines) {
    phrases(p, line, (w - phraseWidth(line, 0)) / 2, y, 0);
    y += 10;
  }
  return p;
}

// The keys on the keyboard's row and the pad's buttons on the row under it, each answer's
// word in one column for both rows.
Picture quitPanel() {
  const Picture word = heading("QUIT?", pal::pink, pal::red, pal::crimson, pal::wine);
  const int padTagW = textWidth("PAD") + 4;
  const int enterW = keyCapWidth("ENTER"), escW = keyCapWidth("ESC");
  const int yesCapsW = std::max(enterW, padTagW + capH), noCapsW = std::max(escW, capH);
  const int rowW = yesCapsW + 3 + textWidth("YES") + 14 + noCapsW + 3 + textWidth("NO");
  const int w = std::max(word.w, rowW) + 28, h = 6 + word.h + 4 + capH + 3 + capH + 6;
  Picture p = plate(w, h, pal::night, false);
  p.blit(word, (w - word.w) / 2, 6);
  const int yesX = (w - rowW) / 2 + yesCapsW + 3, noX = yesX + textWidth("YES") + 14 + noCapsW + 3;
  const int row1 = 6 + word.h + 4, row2 = row1 + capH + 3;
  keyCap(p, yesX - 3 - enterW, row1, "ENTER");
  keyCap(p, noX - 3 - escW, row1, "ESC");
  text(p, "PAD", yesX - 3 - capH - padTagW, row2 + 2, pal::silver);
  padButtonCap(p, yesX - 3 - capH, row2, 'A');
  padButtonCap(p, noX - 3 - capH, row2, 'B');
  for (int y : {row1, row2}) {
    text(p, "YES", yesX, y + 2, pal::white);
    text(p, "NO", noX, y + 2, pal::white);
  }
  return p;
}

}  // namespace

void drawOverlays(ArtSet& set) {
  set.add("ui/player1tag.png", tag(1));
  set.add("ui/player2tag.png", tag(2));
  set.add("ui/player1win.png", winnerBanner(1));
  set.add("ui/player2win.png", winnerBanner(2));
  set.add("ui/draw.png", drawBanner());
  set.add("ui/rematchHint.png", rematchHint());
  set.add("ui/digits.png", digits());
  set.addOpaque("ui/paused.png", pausedPanel());
  set.addOpaque("ui/quitQuestion.png", quitPanel());
}

}  // namespace art
