#include "gfx/shown_text.h"

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, or 0 if its first byte does
// not begin one: no overlong forms, no surrogates, nothing above U+10FFFF.
size_t validSequence(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;  // below it, an overlong form
    if (c == 0xed) hi = 0x9f;  // above it, the surrogates
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;  // beyond U+10FFFF
  } else {
    return 0;  // a continuation byte on its own, an overlong lead, or no lead at all
  }
  if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xbf) return 0;
  return n;
}

bool control(std::string_view sequence) {
  const auto c = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return c < 0x20 || c == 0x7f;
  // U+0080 to U+009F: some terminals take U+009B for the escape sequence's start.
  return c == 0xc2 && static_cast<unsigned char>(sequence[1]) < 0xa0;
}

}  // namespace

std::string shownText(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  int shown = 0;  // characters written so far
  for (size_t i = 0; i < text.size();) {
    const size_t n = validSequence(text.substr(i));
    const bool escaped = n == 0 || control(text.substr(i, n));
    const size_t bytes = n == 0 ? 1 : n;
    const int width = escaped ? 4 * int(bytes) : 1;
    if (shown + width > shownTextLength) return out + "\u2026";
    if (escaped) {
      for (size_t k = 0; k < bytes; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    } else {
      out.append(text.substr(i, n));
    }
    shown += width;
    i += bytes;
  }
  return out;
}

std::string quotedText(std::string_view text) { return "\"" + shownText(text) + "\""; }
