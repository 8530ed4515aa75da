#include "arena/catalogue.h"
#include "tools/art/paint.h"
namespace art {
static void placeholderMapB(ArtSet& set, int index) {
  const MapEntry& m = catalogue()[index];
  int k = 0;
  for (const ThemeSlotFile& s : m.slots) set.add(std::string(m.folder) + s.file, Picture(16, 16, mix(pal::forest, pal::cream, 0.2 * k++)));
  Picture bg(480, 256, pal::night); set.addOpaque(std::string(m.folder) + m.background, bg);
}
void drawMapsB(ArtSet& set) { for (int i = 4; i < 8; ++i) placeholderMapB(set, i); }
}  // namespace art
