#include "tools/art/paint.h"
namespace art {
void text(Picture& p, std::string_view s, int x, int y, Rgba c, int scale) {
  for (char ch : s) { if (ch != ' ') p.fill(x, y, 5 * scale, glyphH * scale, c); x += 6 * scale; }
}
int textWidth(std::string_view s, int scale) { return s.empty() ? 0 : int(s.size()) * 6 * scale - scale; }
}  // namespace art
