// A fighter's held input for one frame: set by key-down, cleared by key-up, read by
// Player::update. A recorded match is a list of these.
#pragma once

struct InputFlags {
  bool right = false, left = false, jumping = false, shooting = false, throwing = false;
  friend bool operator==(const InputFlags&, const InputFlags&) = default;
};
