#include "tools/art/paint.h"
namespace art {
void drawUi(ArtSet& set) {
  Picture title(480, 256, pal::night); text(title, "PEBBLECLASH", 100, 80, pal::white, 4); set.addOpaque("ui/title.png", title);
  set.addOpaque("ui/menu.png", Picture(480, 256, pal::slate));
  Picture l(100, 20); l.rect(0, 0, 100, 20, pal::yellow); l.rect(1, 1, 98, 18, pal::yellow); set.add("ui/selectorLong.png", l);
  Picture s(20, 20); s.rect(0, 0, 20, 20, pal::yellow); s.rect(1, 1, 18, 18, pal::yellow); set.add("ui/selectorShort.png", s);
  set.add("ui/player1win.png", Picture(200, 40, pal::navy));
  set.add("ui/player2win.png", Picture(200, 40, pal::crimson));
  set.add("ui/logo.png", Picture(32, 32, pal::orange));
}
}  // namespace art
