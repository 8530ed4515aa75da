// A fighter's held input for one frame: what the screens read from keys and controllers
// (or a CPU player decides) and hand to the match's step. Replaying a match is feeding the
// same flags back frame by frame.
#pragma once

struct InputFlags {
  bool right = false, left = false, jumping = false, shooting = false, throwing = false;
  friend bool operator==(const InputFlags&, const InputFlags&) = default;
  // Held by either source: the keyboard's flags and the controller's, together.
  friend InputFlags operator|(const InputFlags& a, const InputFlags& b) {
    return {a.right || b.right, a.left || b.left, a.jumping || b.jumping, a.shooting || b.shooting,
            a.throwing || b.throwing};
  }
};
