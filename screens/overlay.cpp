#include "screens/overlay.h"

void dimCanvas(Image& canvas) {
  for (int y = 0; y < canvas.height(); ++y) {
    uint32_t* row = canvas.pixels() + size_t(y) * size_t(canvas.pitch());
    for (int x = 0; x < canvas.width(); ++x) {
      const uint32_t c = row[x];
      auto dim = [&](int shift) { return ((c >> shift & 0xff) * 3 / 8) << shift; };
      row[x] = (c & 0xff000000u) | dim(16) | dim(8) | dim(0);
    }
  }
}

void drawCentred(const Image& panel, Image& canvas) {
  if (panel.empty()) return;
  blit(panel, canvas, (canvas.width() - panel.width()) / 2, (canvas.height() - panel.height()) / 2);
}
