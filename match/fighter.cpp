#include "match/fighter.h"

#include "match/collision.h"
#include "match/match.h"

Contacts moveBox(PixelRect& rect, double& momentumY, bool& facingRight, int speed, double gravity,
                 const InputFlags& in, const SolidIndex& solids) {
  int dx = 0;
  if (in.right) {
    dx += speed;
    facingRight = true;
  }
  if (in.left) {
    dx -= speed;
    facingRight = false;
  }

  // This frame moves by the momentum from before its own gravity.
  const double dy = momentumY;
  momentumY += gravity;
  if (momentumY > terminalSpeed) momentumY = terminalSpeed;

  const Contacts contacts = collide(rect, dx, dy, solids);

  // Standing is being pushed back out of the ground every frame; there is no on-ground flag.
  if (contacts.bottom) momentumY = groundMomentum;
  if (contacts.bottom && in.jumping) {
    momentumY = jumpMomentum;
  } else if (contacts.top) {
    momentumY = bumpMomentum;
  }

  if (rect.x <= -1) {
    rect.x = 0;
  } else if (rect.x >= canvasW - fighterSize + 1) {
    rect.x = canvasW - fighterSize;
  }
  return contacts;
}

void Fighter::update(const InputFlags& in, Match& match) {
  momentumX = (in.right ? speed : 0) - (in.left ? speed : 0);
  standing = moveBox(rect, momentumY, facingRight, speed, gravity, in, match.stage->solidIndex).bottom;

  // Strict: a box at y = 256 sits just below the canvas and is still alive.
  if (rect.y > canvasH) health = 0;

  fireWeapons(*this, in, match);
  pickUpPowerup(*this, match);
}

PixelRect healthBarRect(const Fighter& f) { return {f.rect.x, f.rect.y - 3, f.health, 2}; }

Rgb healthBarColour(int health) { return {uint8_t(255 - 15 * health), uint8_t(15 * health), 0}; }
