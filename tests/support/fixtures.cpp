#include "tests/support/fixtures.h"

#include "screens/game.h"
#include "screens/menu_layout.h"

Image solidPicture(int w, int h, uint32_t argb) {
  Image img = Image::transparent(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setArgb(x, y, argb);
  return img;
}

namespace {
constexpr uint8_t glyphMarkR = 0xf0, glyphMarkB = 0x5a;
uint32_t glyphColour(int style, size_t i) {
  return 0xff000000u | uint32_t(glyphMarkR + style) << 16 | uint32_t(i) << 8 | glyphMarkB;
}
}  // namespace

Assets syntheticAssets() {
  Assets a;
  a.titleImg = solidPicture(480, 256, 0xff102030);
  a.menuImg = solidPicture(480, 256, 0xff203040);
  a.selectorLongImg = solidPicture(100, 20, 0xffffff00);
  a.selectorShortImg = solidPicture(20, 20, 0xffff00ff);
  a.player1win = solidPicture(200, 40, 0xff0000aa);
  a.player2win = solidPicture(200, 40, 0xffaa0000);
  a.pistolImg = solidPicture(16, 16, 0x00000000);
  a.bulletImg = solidPicture(2, 2, 0xffffffff);
  a.bombImg = solidPicture(7, 10, 0xff111111);
  a.explosionImg = solidPicture(32, 32, 0xffff8800);
  a.explosionBigImg = solidPicture(64, 64, 0xffff4400);
  for (size_t i = 0; i < rosterNames.size(); ++i) a.characters.push_back(solidPicture(16, 16, 0xff000000 | uint32_t(i * 4 + 1)));
  a.powerupPistol = solidPicture(16, 16, 0xff0000ff);
  a.powerupBomb = solidPicture(16, 16, 0xff333333);
  a.powerupSpeed = solidPicture(16, 16, 0xffffff44);
  a.powerupHealth = solidPicture(16, 16, 0xffff2222);
  a.padMarkImg = solidPicture(15, 10, 0xff00ff88);
  a.drawBannerImg = solidPicture(200, 40, 0xff00aa00);
  a.rematchHintImg = solidPicture(120, 7, 0xff777777);
  a.pausedImg = solidPicture(160, 40, 0xff885500);
  a.quitQuestionImg = solidPicture(160, 40, 0xff550088);
  a.padWaitingImg = solidPicture(15, 10, 0xff0088ff);
  a.player1TagImg = solidPicture(11, 7, 0xff2255ff);
  a.player2TagImg = solidPicture(11, 7, 0xffff2255);
  for (size_t f = 0; f < 2; ++f)
    for (size_t c = 0; c < size_t(controlChoiceCount); ++c)
      a.controlImgs[f][c] = solidPicture(controlButtonW, controlButtonH, 0xff400000 | uint32_t(f * 16 + c + 1));
  for (size_t on = 0; on < 2; ++on) a.speakerImgs[on] = solidPicture(speakerButton.w, speakerButton.h, 0xff600000 | uint32_t(on + 1));
  a.digitsImg = solidPicture(tallyGlyphW * tallyGlyphCount, tallyGlyphH, 0xffe0e0e0);
  for (int i = 0; i < tallyGlyphCount; ++i)
    a.digitImgs[size_t(i)] = solidPicture(tallyGlyphW, tallyGlyphH, 0xffe0e0e0 - uint32_t(i));
  const int cellW[fontStyleCount] = {fontSmallW, fontSmallW, fontBigW};
  const int cellH[fontStyleCount] = {fontSmallH, fontSmallH, fontBigH};
  for (int style = 0; style < fontStyleCount; ++style)
    for (size_t i = 0; i < fontCharacters.size(); ++i)
      a.fontGlyphs[size_t(style)].push_back(solidPicture(cellW[style], cellH[style], glyphColour(style, i)));
  return a;
}

std::vector<std::string> textOnCanvas(const Image& canvas) {
  std::vector<std::string> lines;
  for (int y = 0; y < canvas.height(); ++y) {
    // Each glyph's top row: a glyph pixel with no pixel of the same glyph above it.
    std::string line;
    int lastEnd = -1, pitch = 0;
    Rgb last{};
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb c = canvas.pixel(x, y);
      if (c.r < glyphMarkR || c.r >= glyphMarkR + fontStyleCount || c.b != glyphMarkB) continue;
      if (y > 0 && canvas.pixel(x, y - 1) == c) continue;
      // A big glyph's last column, which the next glyph's pitch leaves showing.
      if (x == lastEnd && !(x + 1 < canvas.width() && canvas.pixel(x + 1, y) == c) && c == last) continue;
      last = c;
      const int style = c.r - glyphMarkR;
      pitch = style == int(FontStyle::Big) ? fontBigPitch : fontSmallW;
      if (lastEnd >= 0)
        for (int gap = x - lastEnd; gap >= pitch; gap -= pitch) line += ' ';
      line += fontCharacters[size_t(c.g)];
      x += pitch - 1;
      lastEnd = x + 1;
    }
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool canvasSays(const Image& canvas, const std::string& s) {
  for (const std::string& line : textOnCanvas(canvas))
    if (line.find(s) != std::string::npos) return true;
  return false;
}

Grid emptyGrid() {
  Grid g;
  for (auto& row : g) row.fill("0");
  return g;
}

SolidList boxesOf(const Grid& g) {
  std::vector<TileEntry> tiles;
  return buildArena(g, ThemeSlots{}, tiles);
}

SolidList floorAt(int row, int fromColumn, int toColumn) {
  SolidList s;
  for (int c = fromColumn; c <= toColumn; ++c) s.push_back({c * tileSize, row * tileSize, tileSize, tileSize});
  return s;
}

Sim::Sim(SolidList tiles, SpawnPoint p1, SpawnPoint p2, double gravity, int powerupDraw) {
  random.draws = {powerupDraw};
  const auto stage = makeStage(std::move(tiles), gravity, {assets.characters[0], assets.characters[1]}, matchPictures(assets));
  match = newMatch(stage, p1, p2, random);
}
