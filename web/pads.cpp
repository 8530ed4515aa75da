#include "web/pads.h"

#include <algorithm>
#include <optional>

namespace {

struct ButtonBinding {
  int standard;  // the index in the Gamepad API's standard layout
  PadButton pad;
};

// The desktop's table: stick clicks and anything past the standard seventeen are not used.
constexpr ButtonBinding buttonMap[] = {
    {0, PadButton::South},         {1, PadButton::East},           {2, PadButton::West},
    {3, PadButton::North},         {8, PadButton::Back},           {16, PadButton::Guide},
    {9, PadButton::Start},         {4, PadButton::LeftShoulder},   {5, PadButton::RightShoulder},
    {14, PadButton::DpadLeft},     {15, PadButton::DpadRight},     {12, PadButton::DpadUp},
    {13, PadButton::DpadDown},
};

}  // namespace

void WebPads::read(int index, const PadReading& r, std::vector<Event>& out) {
  seats_.plug(index);
  for (const ButtonBinding& b : buttonMap) seats_.setHeld(index, b.pad, (r.buttons >> b.standard) & 1, out);
  struct Axis {
    int value;
    std::optional<PadButton> negative;
    PadButton positive;
  };
  const Axis axes[] = {{r.stickX, PadButton::StickLeft, PadButton::StickRight},
                       {r.stickY, PadButton::StickUp, PadButton::StickDown},
                       {r.leftTrigger, std::nullopt, PadButton::LeftTrigger},
                       {r.rightTrigger, std::nullopt, PadButton::RightTrigger}};
  for (const Axis& a : axes) seats_.axis(index, a.negative, a.positive, a.value, out);
}
