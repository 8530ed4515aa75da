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

// The desktop's thresholds: past 30 % of the travel to press, back inside 25 % to let go.
constexpr int axisPressAt = 32767 * 30 / 100;
constexpr int axisReleaseAt = 32767 * 25 / 100;

constexpr uint32_t bit(PadButton b) { return uint32_t{1} << int(b); }

bool pastDeadZone(int travel, bool held) { return held ? travel > axisReleaseAt : travel > axisPressAt; }

}  // namespace

WebPads::Pad* WebPads::find(int index) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [index](const Pad& p) { return p.index == index; });
  return it == pads_.end() ? nullptr : &*it;
}

int WebPads::freeFighter() const {
  for (int f = 0; f < fighterCount; ++f)
    if (std::none_of(pads_.begin(), pads_.end(), [f](const Pad& p) { return p.fighter == f; })) return f;
  return -1;
}

void WebPads::setHeld(Pad& pad, PadButton b, bool down, std::vector<Event>& out) {
  if (bool(pad.held & bit(b)) == down) return;
  pad.held ^= bit(b);
  if (pad.fighter >= 0) out.push_back({down ? Event::Kind::PadDown : Event::Kind::PadUp, 0, 0, pad.fighter, b});
}

void WebPads::read(int index, const PadReading& r, std::vector<Event>& out) {
  Pad* pad = find(index);
  if (!pad) {
    pads_.push_back({index, freeFighter(), 0});
    pad = &pads_.back();
  }
  for (const ButtonBinding& b : buttonMap) setHeld(*pad, b.pad, (r.buttons >> b.standard) & 1, out);
  struct Axis {
    int value;
    std::optional<PadButton> negative;
    PadButton positive;
  };
  const Axis axes[] = {{r.stickX, PadButton::StickLeft, PadButton::StickRight},
                       {r.stickY, PadButton::StickUp, PadButton::StickDown},
                       {r.leftTrigger, std::nullopt, PadButton::LeftTrigger},
                       {r.rightTrigger, std::nullopt, PadButton::RightTrigger}};
  for (const Axis& a : axes) {
    const bool positive = pastDeadZone(a.value, pad->held & bit(a.positive));
    const bool negative = a.negative && pastDeadZone(-a.value, pad->held & bit(*a.negative));
    // A stick flicked across in one frame lets go of one side before it takes the other.
    if (!positive) setHeld(*pad, a.positive, false, out);
    if (a.negative) setHeld(*pad, *a.negative, negative, out);
    if (positive) setHeld(*pad, a.positive, true, out);
  }
}

void WebPads::unplug(int index, std::vector<Event>& out) {
  Pad* pad = find(index);
  if (!pad) return;
  for (int b = 0; b < padButtonCount; ++b) setHeld(*pad, PadButton(b), false, out);
  const int freed = pad->fighter;
  pads_.erase(pads_.begin() + (pad - pads_.data()));
  if (freed < 0) return;
  // The pad that has waited longest takes the freed fighter; what it holds already counts
  // once it is released and pressed again.
  for (Pad& p : pads_)
    if (p.fighter < 0) {
      p.fighter = freed;
      break;
    }
}

bool WebPads::connected(int fighter) const {
  return std::any_of(pads_.begin(), pads_.end(), [fighter](const Pad& p) { return p.fighter == fighter; });
}

bool WebPads::waiting() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.fighter < 0; });
}

int WebPads::indexOf(int fighter) const {
  for (const Pad& p : pads_)
    if (p.fighter == fighter) return p.index;
  return -1;
}
