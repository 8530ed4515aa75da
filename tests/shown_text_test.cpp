// Text from a player's files or another program as messages show it: control bytes and
// bytes that are not UTF-8 written out, valid characters kept, long text cut.
#include <gtest/gtest.h>

#include <string>

#include "gfx/shown_text.h"

namespace {

std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST(ShownText, WritesOutControlsAndBrokenUtf8AndKeepsTheRest) {
  const std::string cut = "\u2026";
  struct Case {
    const char* what;
    std::string text, shown;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"plain text", "fullscreen = maybe", "fullscreen = maybe"},
      {"an escape sequence and a bell", "\x1b[31mRED\x07", "\\x1b[31mRED\\x07"},
      {"a title-setting sequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"NUL bytes", std::string("a\0b\0", 4), "a\\x00b\\x00"},
      {"tab, CR, LF, backspace, DEL", "\t\r\n\b\x7f", "\\x09\\x0d\\x0a\\x08\\x7f"},
      {"multibyte UTF-8 is kept", "na\xc3\xafve \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae",
       "na\xc3\xafve \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae"},
      {"the first and last code points of each length", "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
       "\xc2\xa0\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {"a C1 control (U+009B starts a sequence on some terminals)", "\xc2\x9b" "2J", "\\xc2\\x9b" "2J"},
      {"overlong '/' in two bytes", "\xc0\xaf", "\\xc0\\xaf"},
      {"overlong '/' in three bytes", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"overlong in four bytes", "\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},
      {"a lone continuation byte", "a\x80z", "a\\x80z"},
      {"a sequence cut short at the end", "ok\xe2\x82", "ok\\xe2\\x82"},
      {"a sequence cut short by a letter", "\xe2\x82" "A", "\\xe2\\x82" "A"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"bytes that never begin anything", "\xfe\xff", "\\xfe\\xff"},
      {"80 characters are all shown", std::string(80, 'a'), std::string(80, 'a')},
      {"81 are cut after 80", std::string(81, 'a'), std::string(80, 'a') + cut},
      {"a long line", std::string(5000, 'x'), std::string(80, 'x') + cut},
      {"characters are counted, not bytes", times(81, "\xc3\xa9"), times(80, "\xc3\xa9") + cut},
      {"escapes count as what they show, and are never split", std::string(78, 'a') + "\x1b", std::string(78, 'a') + cut},
      {"a flood of escapes", std::string(100, '\x07'), times(20, "\\x07") + cut},
  };
  for (const Case& c : cases) {
    const std::string shown = shownText(c.text);
    EXPECT_EQ(shown, c.shown) << c.what;
    for (char ch : shown) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << c.what;
    EXPECT_EQ(quotedText(c.text), "\"" + c.shown + "\"") << c.what;
  }
}
