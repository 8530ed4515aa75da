#include "screens/text.h"

namespace {

size_t glyphIndex(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  const size_t i = fontCharacters.find(c);
  return i == std::string_view::npos ? fontCharacters.find('?') : i;
}

int pitchOf(FontStyle style) { return style == FontStyle::Big ? fontBigPitch : fontSmallW; }
// What the last glyph of a line covers beyond its pitch: a small glyph's shadow stays in
// its cell, a big one's outline and shadow reach one pixel further.
int tailOf(FontStyle style) { return style == FontStyle::Big ? fontBigW - fontBigPitch : 0; }

}  // namespace

int textWidth(std::string_view s, FontStyle style) {
  return s.empty() ? 0 : int(s.size()) * pitchOf(style) + tailOf(style);
}

int drawText(const Assets& a, Image& canvas, std::string_view s, int x, int y, FontStyle style) {
  const std::vector<Image>& glyphs = a.fontGlyphs[size_t(style)];
  for (char c : s) {
    if (c != ' ') blit(glyphs.at(glyphIndex(c)), canvas, x, y);
    x += pitchOf(style);
  }
  return x;
}

void drawTextCentred(const Assets& a, Image& canvas, std::string_view s, int cx, int y, FontStyle style) {
  drawText(a, canvas, s, cx - textWidth(s, style) / 2, y, style);
}
