// A fighter's held input for one frame: set by key-down or a controller's press, cleared by
// the release, read by Player::update. A recorded match is a list of these.
#pragma once

#include <cstdint>

#include "gfx/platform.h"

struct InputFlags {
  bool right = false, left = false, jumping = false, shooting = false, throwing = false;
  friend bool operator==(const InputFlags&, const InputFlags&) = default;
  // Held by either source: the keyboard's flags and the controller's, together.
  friend InputFlags operator|(const InputFlags& a, const InputFlags& b) {
    return {a.right || b.right, a.left || b.left, a.jumping || b.jumping, a.shooting || b.shooting,
            a.throwing || b.throwing};
  }
};

// The buttons one controller holds, one bit per PadButton.
struct PadHeld {
  uint32_t bits = 0;
  bool has(PadButton b) const { return (bits >> int(b)) & 1; }
  void set(PadButton b, bool down) {
    if (down)
      bits |= uint32_t{1} << int(b);
    else
      bits &= ~(uint32_t{1} << int(b));
  }
};
