// The fighters' controls: the keyboard map, a controller's map, and what each source holds
// right now. The match screen feeds every event through here and reads both fighters'
// input flags back; the replay tool's scripts name keys and buttons from the same tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gfx/platform.h"
#include "match/input.h"

struct KeyBinding {
  int32_t key;       // key code (gfx/keys.h)
  const char* name;  // as replay scripts write it
  int fighter;       // 0 or 1
  bool InputFlags::*flag;
};
// Fighter 1's keys, then fighter 2's. Two keys may hold one flag (Right Ctrl and Right
// Shift both shoot for fighter 1, for keyboards without a Right Ctrl).
std::span<const KeyBinding> keyboardMap();
// The binding of a key, or nullptr for keys the fighters do not use.
const KeyBinding* keyBindingFor(int32_t key);

struct PadButtonName {
  const char* name;  // as replay scripts write it after "pad1:" or "pad2:"
  PadButton button;
};
std::span<const PadButtonName> padButtonNames();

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

// The flags a controller's held buttons hold for its fighter.
InputFlags padFlags(const PadHeld& held);

// Who holds what, kept apart so that letting go on one source never lets go on the other.
// A fresh one holds nothing: a key held through a match's set-up counts only once it is
// released and pressed again.
struct Controls {
  uint32_t keysHeld = 0;  // one bit per entry of keyboardMap()
  std::array<PadHeld, fighterCount> pads{};

  // A key or a controller button going down or up; every other event changes nothing.
  void apply(const Event& e);
  // Held by the fighter's keys or its controller.
  InputFlags flags(int fighter) const;
};
