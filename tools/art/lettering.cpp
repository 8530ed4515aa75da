#include "tools/art/lettering.h"

namespace art {

void shadowText(Picture& p, std::string_view s, int x, int y, Rgba c, Rgba shadow, int scale) {
  text(p, s, x + scale, y + scale, shadow, scale);
  text(p, s, x, y, c, scale);
}

void centredText(Picture& p, std::string_view s, int cx, int y, Rgba c, Rgba shadow, int scale) {
  shadowText(p, s, cx - textWidth(s, scale) / 2, y, c, shadow, scale);
}

Picture textMask(std::string_view s) {
  Picture mask(textWidth(s, 1), glyphH);
  text(mask, s, 0, 0, pal::white, 1);
  return mask;
}

Picture blockLetters(const Picture& mask, int scale, Rgba light, Rgba base, Rgba dark, Rgba edgeLight, Rgba edgeDark) {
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

Picture blockLetters(std::string_view s, int scale, Rgba light, Rgba base, Rgba dark, Rgba edgeLight, Rgba edgeDark) {
  return blockLetters(textMask(s), scale, light, base, dark, edgeLight, edgeDark);
}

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

void pattern(Picture& p, const std::vector<const char*>& rows, int x, int y, Rgba c) {
  for (size_t j = 0; j < rows.size(); ++j)
    for (int i = 0; rows[j][i]; ++i)
      if (rows[j][i] == '#') p.set(x + i, y + int(j), c);
}

namespace {

const std::vector<const char*> arrowLeft = {"..#..", ".##..", "#####", ".##..", "..#.."};
const std::vector<const char*> arrowRight = {"..#..", "..##.", "#####", "..##.", "..#.."};
const std::vector<const char*> arrowUp = {"..#..", ".###.", "#####", "..#..", "..#.."};
const std::vector<const char*> arrowDown = {"..#..", "..#..", "#####", ".###.", "..#.."};

const std::vector<const char*>* arrowFor(std::string_view label) {
  return label == "<" ? &arrowLeft : label == ">" ? &arrowRight : label == "^" ? &arrowUp : label == "v" ? &arrowDown : nullptr;
}

// Draws one key of a control (or only measures it, with no picture); returns its width.
int controlKey(Picture* p, int x, int y, const std::string& k) {
  if (k.size() == 3 && k[0] == '(') return p ? padButtonCap(*p, x, y, k[1]) : capH;
  if (k == "+") return p ? dpadCap(*p, x, y) : capH;
  if (k == "/") {
    if (p) text(*p, "/", x, y + 2, pal::mist);
    return textWidth("/");
  }
  return p ? keyCap(*p, x, y, k) : keyCapWidth(k);
}

int layOut(Picture* p, int x, int y, std::string_view tag, Rgba tagColour, const std::vector<Control>& controls, int gap) {
  if (!tag.empty()) {
    if (p) shadowText(*p, tag, x, y + 2, tagColour, pal::ink);
    x += textWidth(tag) + 6;
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    for (const std::string& k : c.keys) x += controlKey(p, x, y, k) + 1;
    x += 2;
    if (p) text(*p, c.action, x, y + 2, pal::silver);
    x += textWidth(c.action) + (i + 1 < controls.size() ? gap : 0);
  }
  return x;
}

}  // namespace

int keyCapWidth(std::string_view label) { return arrowFor(label) ? 9 : textWidth(label) + 4; }

int keyCap(Picture& p, int x, int y, std::string_view label) {
  const std::vector<const char*>* arrow = arrowFor(label);
  const int w = keyCapWidth(label), h = capH;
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

int padButtonCap(Picture& p, int x, int y, char letter) {
  const Rgba c = letter == 'A' ? pal::forest : letter == 'B' ? pal::crimson : letter == 'X' ? pal::navy : pal::amber;
  Picture cap(capH, capH);
  cap.disc(5, 5, 5, c);
  cap.disc(4, 4, 3, mix(c, pal::white, 0.2));
  p.blit(cap, x, y);
  text(p, std::string(1, letter), x + 3, y + 2, pal::white);
  return capH;
}

int dpadCap(Picture& p, int x, int y) {
  Picture cross(capH, capH);
  cross.fill(4, 1, 3, 9, pal::silver);
  cross.fill(1, 4, 9, 3, pal::silver);
  cross.hline(4, 6, 1, pal::white);
  cross.vline(1, 4, 6, pal::white);
  cross.set(5, 5, pal::mist);
  cross.hline(4, 6, 9, pal::mist);
  cross.vline(9, 4, 6, pal::mist);
  cross.outline(pal::ink);
  p.blit(cross, x, y);
  return capH;
}

int controlLine(Picture& p, int x, int y, std::string_view tag, Rgba tagColour, const std::vector<Control>& controls,
                int gap) {
  return layOut(&p, x, y, tag, tagColour, controls, gap);
}

int controlLineWidth(std::string_view tag, const std::vector<Control>& controls, int gap) {
  return layOut(nullptr, 0, 0, tag, 0, controls, gap);
}

}  // namespace art
