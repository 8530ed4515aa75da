#include "sdl/controllers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

struct ButtonBinding {
  SDL_GameControllerButton sdl;
  PadButton pad;
};

// Buttons the game has no use for (stick clicks, paddles, touchpad) are not listed.
constexpr ButtonBinding buttonMap[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::South},
    {SDL_CONTROLLER_BUTTON_B, PadButton::East},
    {SDL_CONTROLLER_BUTTON_X, PadButton::West},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
};

struct AxisBinding {
  SDL_GameControllerAxis sdl;
  std::optional<PadButton> negative;  // triggers only go one way
  PadButton positive;
};

// SDL's y axes grow downward, like the canvas.
constexpr AxisBinding axisMap[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, PadButton::StickLeft, PadButton::StickRight},
    {SDL_CONTROLLER_AXIS_LEFTY, PadButton::StickUp, PadButton::StickDown},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, std::nullopt, PadButton::LeftTrigger},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, std::nullopt, PadButton::RightTrigger},
};

constexpr uint32_t bit(PadButton b) { return uint32_t{1} << int(b); }

// Past the dead zone to press, back inside the smaller release zone to let go.
bool pastDeadZone(int travel, bool held) { return held ? travel > axisReleaseAt : travel > axisPressAt; }

}  // namespace

Controllers::Controllers(const char* mappingsPath) : mappingsPath_(mappingsPath) {
  // Lines SDL cannot use (other systems', or broken ones) it skips without a word; only a
  // file it cannot read at all is worth telling the players about.
  std::error_code ec;
  if (std::filesystem::exists(mappingsPath, ec)) {
    const bool file = std::filesystem::is_regular_file(mappingsPath, ec);
    if (!file || SDL_GameControllerAddMappingsFromFile(mappingsPath) < 0)
      std::fprintf(stderr, "pebbleclash: %s: cannot read the controller mappings: %s\n", mappingsPath,
                   file ? SDL_GetError() : "not a file");
  }
  // Controllers plugged in before the start announce themselves too, but not always after
  // the mappings above were read: taking them here settles them with every mapping known.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) attach(i);
}

Controllers::Pad* Controllers::find(SDL_JoystickID id) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

int Controllers::freeFighter() const {
  for (int f = 0; f < fighterCount; ++f)
    if (people_[size_t(f)] && std::none_of(pads_.begin(), pads_.end(), [f](const Pad& p) { return p.fighter == f; })) return f;
  return -1;
}

void Controllers::attach(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || !seen_.insert(id).second) return;
  const char* name = SDL_JoystickNameForIndex(deviceIndex);
  if (!SDL_IsGameController(deviceIndex)) {
    // Named as a mappings file names it: SDL matches those lines only without the name's
    // checksum that bytes 2 and 3 of a device's GUID carry.
    SDL_JoystickGUID device = SDL_JoystickGetDeviceGUID(deviceIndex);
    device.data[2] = device.data[3] = 0;
    char guid[33];
    SDL_JoystickGetGUIDString(device, guid, sizeof guid);
    std::fprintf(stderr,
                 "pebbleclash: ignoring \"%s\" (GUID %s): SDL has no controller mapping for it; a line in %s "
                 "adds one\n",
                 name ? name : "a joystick without a name", guid, mappingsPath_.c_str());
    return;
  }
  Pad pad;
  pad.controller.reset(SDL_GameControllerOpen(deviceIndex));
  if (!pad.controller) {
    std::fprintf(stderr, "pebbleclash: cannot open the controller \"%s\": %s\n", name ? name : "", SDL_GetError());
    return;
  }
  pad.id = id;
  pad.fighter = freeFighter();
  SDL_GameControllerSetPlayerIndex(pad.controller.get(), pad.fighter);  // lights "player 1" or "2" where it can
  pads_.push_back(std::move(pad));
}

void Controllers::detach(SDL_JoystickID id, std::vector<Event>& out) {
  Pad* pad = find(id);
  if (!pad) return;
  // Whatever it held is let go now, or its fighter would keep running into the wall.
  for (int b = 0; b < padButtonCount; ++b) setHeld(*pad, PadButton(b), false, out);
  const int freed = pad->fighter;
  pads_.erase(pads_.begin() + (pad - pads_.data()));
  if (freed < 0) return;
  // The controller that has waited longest takes the freed fighter. What it holds already
  // counts once it is released and pressed again, as with a key held through a match's set-up.
  for (Pad& p : pads_)
    if (p.fighter < 0) {
      p.fighter = freed;
      SDL_GameControllerSetPlayerIndex(p.controller.get(), freed);
      break;
    }
}

void Controllers::setHeld(Pad& pad, PadButton b, bool down, std::vector<Event>& out) {
  if (bool(pad.held & bit(b)) == down) return;
  pad.held ^= bit(b);
  if (pad.fighter >= 0) out.push_back({down ? Event::Kind::PadDown : Event::Kind::PadUp, 0, 0, pad.fighter, b});
}

void Controllers::axis(Pad& pad, int sdlAxis, int value, std::vector<Event>& out) {
  for (const AxisBinding& a : axisMap) {
    if (a.sdl != sdlAxis) continue;
    const bool positive = pastDeadZone(value, pad.held & bit(a.positive));
    const bool negative = a.negative && pastDeadZone(-value, pad.held & bit(*a.negative));
    // A stick flicked across in one frame lets go of one side before it takes the other.
    if (!positive) setHeld(pad, a.positive, false, out);
    if (a.negative) setHeld(pad, *a.negative, negative, out);
    if (positive) setHeld(pad, a.positive, true, out);
  }
}

bool Controllers::handle(const SDL_Event& e, std::vector<Event>& out) {
  switch (e.type) {
    // A controller comes with both a joystick and a controller event, in either order.
    case SDL_JOYDEVICEADDED: attach(e.jdevice.which); return true;
    case SDL_CONTROLLERDEVICEADDED: attach(e.cdevice.which); return true;
    case SDL_JOYDEVICEREMOVED: detach(e.jdevice.which, out); return true;
    case SDL_CONTROLLERDEVICEREMOVED: detach(e.cdevice.which, out); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = find(e.cbutton.which))
        for (const ButtonBinding& b : buttonMap)
          if (b.sdl == e.cbutton.button) setHeld(*pad, b.pad, e.type == SDL_CONTROLLERBUTTONDOWN, out);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = find(e.caxis.which)) axis(*pad, e.caxis.axis, e.caxis.value, out);
      return true;
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYBATTERYUPDATED:
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE: return true;  // the raw side of what arrives above, or unused
    default: return false;
  }
}

bool Controllers::connected(int fighter) const {
  return std::any_of(pads_.begin(), pads_.end(), [fighter](const Pad& p) { return p.fighter == fighter; });
}

void Controllers::setPeople(const std::array<bool, fighterCount>& people, std::vector<Event>& out) {
  people_ = people;
  int next = 0;
  for (Pad& p : pads_) {
    while (next < fighterCount && !people_[size_t(next)]) ++next;
    const int fighter = next < fighterCount ? next++ : -1;
    if (fighter == p.fighter) continue;
    for (int b = 0; b < padButtonCount; ++b) setHeld(p, PadButton(b), false, out);
    p.fighter = fighter;
    SDL_GameControllerSetPlayerIndex(p.controller.get(), fighter);
  }
}

bool Controllers::waiting() const {
  return std::any_of(pads_.begin(), pads_.end(), [](const Pad& p) { return p.fighter < 0; });
}

void Controllers::rumble(int fighter, double strength, int ms) {
  const auto motor = Uint16(std::clamp(strength, 0.0, 1.0) * 0xffff);
  for (Pad& p : pads_)
    // Fails quietly on a controller without motors.
    if (p.fighter == fighter) SDL_GameControllerRumble(p.controller.get(), motor, motor, Uint32(std::max(ms, 0)));
}
