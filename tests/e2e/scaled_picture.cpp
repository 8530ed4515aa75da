// pebbleclash-scaled-picture sharp|fill W H < CANVAS.ppm > SCREEN.ppm
// A canvas picture as the game puts it on a W x H screen in that mode, bars included, for the
// end-to-end tests to compare screenshots with. Binary PPM in and out (ImageMagick's
// "ppm:-"), so that it needs nothing but the presenter.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "sdl/presenter.h"

namespace {

// The next header number of a PPM, past blanks and comments.
bool number(std::istream& in, int& n) {
  for (;;) {
    const int c = in.peek();
    if (c == '#') {
      std::string comment;
      std::getline(in, comment);
    } else if (std::isspace(c)) {
      in.get();
    } else {
      break;
    }
  }
  return bool(in >> n);
}

int fail(const char* why) {
  std::fprintf(stderr, "pebbleclash-scaled-picture: %s\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: pebbleclash-scaled-picture sharp|fill W H < CANVAS.ppm > SCREEN.ppm");
  const std::string mode = argv[1];
  if (mode != "sharp" && mode != "fill") return fail("the mode is sharp or fill");
  const int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
  if (w < 1 || h < 1) return fail("no such screen");
  std::string magic(2, ' ');
  int cw = 0, ch = 0, max = 0;
  if (!std::cin.read(magic.data(), 2) || magic != "P6" || !number(std::cin, cw) || !number(std::cin, ch) ||
      !number(std::cin, max) || max != 255 || cw < 1 || ch < 1)
    return fail("standard input is not an 8-bit binary PPM");
  std::cin.get();
  std::vector<unsigned char> rgb(size_t(cw) * ch * 3);
  if (!std::cin.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return fail("the PPM is cut short");

  std::vector<uint32_t> canvas(size_t(cw) * ch), screen(size_t(w) * h);
  for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  Fill fill;
  drawScaled({canvas.data(), cw, ch, cw}, {screen.data(), w, h, w},
             scalingFor(mode == "fill" ? ScalingMode::Fill : ScalingMode::Sharp, w, h, cw, ch), fill);
  std::printf("P6\n%d %d\n255\n", w, h);
  std::vector<unsigned char> out(screen.size() * 3);
  for (size_t i = 0; i < screen.size(); ++i) {
    out[3 * i] = uint8_t(screen[i] >> 16);
    out[3 * i + 1] = uint8_t(screen[i] >> 8);
    out[3 * i + 2] = uint8_t(screen[i]);
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
