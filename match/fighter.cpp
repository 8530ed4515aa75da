#include "match/fighter.h"

#include "match/collision.h"
#include "match/world.h"

Player::Player(SpawnPoint spawn, Image skin, Image pistolImg, const SolidList& solids, double mapGravity)
    : rect{spawn.x, spawn.y, fighterSize, fighterSize},
      image(std::move(skin)),
      pistol(std::move(pistolImg)),
      tilerectlist(&solids),
      gravity(mapGravity),
      imageMirrored(mirrored(image)),
      pistolMirrored(mirrored(pistol)) {}

void Player::update(const InputFlags& in, Match& match) {
  int dx = 0;
  if (in.right) {
    dx += speed;
    flip = true;
  }
  if (in.left) {
    dx -= speed;
    flip = false;
  }

  // This frame moves by the momentum from before its own gravity.
  const double dy = momentumY;
  momentumY += gravity;
  if (momentumY > terminalSpeed) momentumY = terminalSpeed;

  const Contacts contacts = collide(rect, dx, dy, *tilerectlist);

  // Standing is being pushed back out of the ground every frame; there is no on-ground flag.
  if (contacts.bottom) momentumY = groundMomentum;
  if (contacts.bottom && in.jumping) {
    momentumY = jumpHeight;
  } else if (contacts.top) {
    momentumY = bumpMomentum;
  }

  if (rect.x <= -1) {
    rect.x = 0;
  } else if (rect.x >= canvasW - fighterSize + 1) {
    rect.x = canvasW - fighterSize;
  }

  // Strict: a box at y = 256 sits just below the canvas and is still alive.
  if (rect.y > canvasH) health = 0;

  fireWeapons(*this, in, match);
  pickUpPowerup(*this, match);
}

PixelRect healthBarRect(const Player& p) { return {p.rect.x, p.rect.y - 3, p.health, 2}; }

Rgb healthBarColour(int health) { return {uint8_t(255 - 15 * health), uint8_t(15 * health), 0}; }

void Player::draw(Image& canvas, const Match& match) const {
  if (flip) {
    blit(imageMirrored, canvas, rect.x, rect.y);
    blit(pistolMirrored, canvas, rect.x + pistolOffset, rect.y);
  } else {
    blit(image, canvas, rect.x, rect.y);
    blit(pistol, canvas, rect.x - pistolOffset, rect.y);
  }
  for (const Player* f : {&*match.player1, &*match.player2}) fillRect(canvas, healthBarRect(*f), healthBarColour(f->health));
}
