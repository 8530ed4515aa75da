#include "tools/art/paint.h"
namespace art {
void drawWeapons(ArtSet& set) {
  Picture pistol(16, 16); pistol.fill(2, 8, 8, 3, pal::steel); set.add("weapons/pistol.png", pistol);
  Picture bullet(2, 2, pal::yellow); set.add("weapons/bullet.png", bullet);
  Picture bomb(7, 10); bomb.disc(3, 6, 3, pal::ink); set.add("weapons/bomb.png", bomb);
  Picture ex(32, 32); ex.disc(16, 16, 14, pal::orange); set.add("weapons/explosion.png", ex);
  Picture big(64, 64); big.disc(32, 32, 30, pal::orange); set.add("weapons/explosionBig.png", big);
}
void drawPowerups(ArtSet& set) {
  const char* names[] = {"Pistol", "Bomb", "Speed", "Health"};
  Rgba cs[] = {pal::blue, pal::ink, pal::yellow, pal::red};
  for (int i = 0; i < 4; ++i) { Picture p(16, 16, cs[i]); set.add(std::string("powerups/powerup") + names[i] + ".png", p); }
}
}  // namespace art
