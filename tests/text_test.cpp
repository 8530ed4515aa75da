#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "screens/text.h"
#include "tests/support/fixtures.h"

TEST(Text, WidthsCoverEveryGlyphAndItsShadow) {
  struct Case {
    const char* s;
    FontStyle style;
    int width;
  };
  const Case cases[] = {
      {"", FontStyle::Small, 0},
      {"A", FontStyle::Small, fontSmallW},
      {"AB C", FontStyle::SmallYellow, 4 * fontSmallW},
      {"", FontStyle::Big, 0},
      {"A", FontStyle::Big, fontBigW},
      {"7K2Q9M", FontStyle::Big, 5 * fontBigPitch + fontBigW},
  };
  for (const Case& c : cases) EXPECT_EQ(textWidth(c.s, c.style), c.width) << c.s;
}

// What a screen sets is what the canvas says, in every style: lower case as upper case,
// and anything the font lacks (a control byte from a lobby's message, say) as "?".
TEST(Text, SetsEachCharacterItsOwnGlyph) {
  struct Case {
    const char* s;
    FontStyle style;
    const char* shown;
  };
  const Case cases[] = {
      {"CONNECTION LOST", FontStyle::Small, "CONNECTION LOST"},
      {"rtt 48", FontStyle::SmallYellow, "RTT 48"},
      {"A#\x01Z", FontStyle::Small, "A??Z"},
      {"7K2Q9M", FontStyle::Big, "7K2Q9M"},
      {"AB  CD", FontStyle::Big, "AB  CD"},
  };
  const Assets a = syntheticAssets();
  for (const Case& c : cases) {
    Image canvas = Image::opaque(480, 256);
    const int end = drawText(a, canvas, c.s, 10, 20, c.style);
    EXPECT_EQ(end, 10 + textWidth(c.s, c.style) - (c.style == FontStyle::Big ? fontBigW - fontBigPitch : 0)) << c.s;
    EXPECT_EQ(textOnCanvas(canvas), std::vector<std::string>{c.shown}) << c.s;
  }
  Image canvas = Image::opaque(480, 256);
  drawTextCentred(a, canvas, "OK", 240, 100, FontStyle::Small);
  EXPECT_EQ(canvas.pixel(240 - fontSmallW, 100), canvas.pixel(240 - fontSmallW, 101));
  EXPECT_FALSE(canvas.pixel(240 - fontSmallW - 1, 100) == canvas.pixel(240 - fontSmallW, 100));
}

// The committed sheet cut as the game cuts it: every glyph but the space has ink, and no
// two glyphs of a style are alike, so a sheet drawn in another order or cut at the wrong
// pitch shows here.
TEST(Text, TheSheetHoldsOneDistinctGlyphPerCharacter) {
  const Assets a = loadAssets();
  for (int style = 0; style < fontStyleCount; ++style) {
    const std::vector<Image>& glyphs = a.fontGlyphs[size_t(style)];
    ASSERT_EQ(glyphs.size(), fontCharacters.size());
    std::set<std::vector<uint32_t>> seen;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      std::vector<uint32_t> px;
      bool ink = false;
      for (int y = 0; y < glyphs[i].height(); ++y)
        for (int x = 0; x < glyphs[i].width(); ++x) {
          px.push_back(glyphs[i].argb(x, y));
          ink = ink || (glyphs[i].argb(x, y) >> 24) != 0;
        }
      EXPECT_EQ(ink, fontCharacters[i] != ' ') << "style " << style << " '" << fontCharacters[i] << "'";
      EXPECT_TRUE(seen.insert(px).second) << "style " << style << " '" << fontCharacters[i] << "' repeats a glyph";
    }
  }
}
