#include "screens/controls.h"

#include "gfx/keys.h"

namespace {

constexpr KeyBinding keys[] = {
    {key::up, "up", 0, &InputFlags::jumping},
    {key::right, "right", 0, &InputFlags::right},
    {key::left, "left", 0, &InputFlags::left},
    {key::rightCtrl, "rctrl", 0, &InputFlags::shooting},
    {key::down, "down", 0, &InputFlags::throwing},
    {key::rightShift, "rshift", 0, &InputFlags::shooting},
    {key::e, "e", 1, &InputFlags::jumping},
    {key::f, "f", 1, &InputFlags::right},
    {key::s, "s", 1, &InputFlags::left},
    {key::space, "space", 1, &InputFlags::shooting},
    {key::d, "d", 1, &InputFlags::throwing},
};
static_assert(std::size(keys) <= 32);

constexpr PadButtonName padNames[] = {
    {"south", PadButton::South},
    {"east", PadButton::East},
    {"west", PadButton::West},
    {"north", PadButton::North},
    {"back", PadButton::Back},
    {"guide", PadButton::Guide},
    {"start", PadButton::Start},
    {"lshoulder", PadButton::LeftShoulder},
    {"rshoulder", PadButton::RightShoulder},
    {"dleft", PadButton::DpadLeft},
    {"dright", PadButton::DpadRight},
    {"dup", PadButton::DpadUp},
    {"ddown", PadButton::DpadDown},
    {"sleft", PadButton::StickLeft},
    {"sright", PadButton::StickRight},
    {"sup", PadButton::StickUp},
    {"sdown", PadButton::StickDown},
    {"ltrigger", PadButton::LeftTrigger},
    {"rtrigger", PadButton::RightTrigger},
};
static_assert(std::size(padNames) == padButtonCount);

struct PadBinding {
  PadButton button;
  bool InputFlags::*flag;
};

// A controller drives its own fighter; two of its buttons may hold one flag.
constexpr PadBinding padMap[] = {
    {PadButton::StickLeft, &InputFlags::left},
    {PadButton::DpadLeft, &InputFlags::left},
    {PadButton::StickRight, &InputFlags::right},
    {PadButton::DpadRight, &InputFlags::right},
    {PadButton::South, &InputFlags::jumping},
    {PadButton::West, &InputFlags::shooting},
    {PadButton::RightTrigger, &InputFlags::shooting},
    {PadButton::East, &InputFlags::throwing},
    {PadButton::LeftTrigger, &InputFlags::throwing},
};

}  // namespace

std::span<const KeyBinding> keyboardMap() { return keys; }

const KeyBinding* keyBindingFor(int32_t key) {
  for (const KeyBinding& b : keys)
    if (b.key == key) return &b;
  return nullptr;
}

std::span<const PadButtonName> padButtonNames() { return padNames; }

InputFlags padFlags(const PadHeld& held) {
  InputFlags in;
  for (const PadBinding& b : padMap)
    if (held.has(b.button)) in.*b.flag = true;
  return in;
}

void Controls::apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::KeyDown:
    case Event::Kind::KeyUp:
      for (size_t i = 0; i < std::size(keys); ++i) {
        if (keys[i].key != e.key) continue;
        if (e.kind == Event::Kind::KeyDown)
          keysHeld |= uint32_t{1} << i;
        else
          keysHeld &= ~(uint32_t{1} << i);
      }
      break;
    case Event::Kind::PadDown:
    case Event::Kind::PadUp: pads.at(size_t(e.fighter)).set(e.pad, e.kind == Event::Kind::PadDown); break;
    default: break;
  }
}

InputFlags Controls::flags(int fighter) const {
  InputFlags in = padFlags(pads[size_t(fighter)]);
  for (size_t i = 0; i < std::size(keys); ++i)
    if (keys[i].fighter == fighter && (keysHeld >> i & 1)) in.*(keys[i].flag) = true;
  return in;
}
