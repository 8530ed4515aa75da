// The game's letters for what is only known while it runs (room codes, errors, the round
// trip): ui/font.png, the font's glyphs in the house styles, each in a cell of its own so
// the screens can set any line with them. Sizes and order are in run/assets.h.
#include <string>

#include "run/assets.h"
#include "tools/art/lettering.h"
#include "tools/art/paint.h"

namespace art {
namespace {

// The small styles: the font's glyph with a one-pixel drop shadow, as the screens' own
// lettering is drawn, in white for what a screen says and yellow for keys and codes.
Picture smallGlyph(char ch, Rgba colour) {
  Picture g(fontSmallW, fontSmallH);
  shadowText(g, std::string(1, ch), 0, 0, colour, pal::ink);
  return g;
}

// The big style: the glyph blown up three times and lit like the panels' headings, in an
// ink outline with a solid shadow, so a room code reads from across the room.
Picture bigGlyph(char ch) {
  const Picture letters = blockLetters(std::string(1, ch), fontBigScale, pal::white, pal::silver, pal::mist,
                                       pal::white, pal::steel);
  return outlinedWithShadow(letters, 1, pal::ink, 1, pal::ink);
}

Picture fontSheet() {
  const int count = int(fontCharacters.size());
  Picture sheet(count * fontBigW, fontBigY + fontBigH);
  for (int i = 0; i < count; ++i) {
    const char ch = fontCharacters[size_t(i)];
    sheet.blit(smallGlyph(ch, pal::white), i * fontSmallW, fontWhiteY);
    sheet.blit(smallGlyph(ch, pal::yellow), i * fontSmallW, fontYellowY);
    sheet.blit(bigGlyph(ch), i * fontBigW, fontBigY);
  }
  return sheet;
}

}  // namespace

void drawFontSheet(ArtSet& set) { set.add(fontPath, fontSheet()); }

}  // namespace art
