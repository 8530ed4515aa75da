#include "app/assets.h"
#include "tools/art/paint.h"
namespace art {
void drawSkins(ArtSet& set) {
  for (size_t i = 0; i < rosterNames.size(); ++i) {
    Picture p(16, 16);
    p.fill(3, 4, 10, 12, mix(pal::red, pal::blue, double(i) / 59));
    p.set(4, 7, pal::white);
    p.set(7, 7, pal::white);
    set.add(rosterPath(i), p);
  }
}
}  // namespace art
