#include "sdl/controllers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "gfx/shown_text.h"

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

}  // namespace

Controllers::Controllers(const char* mappingsPath) : mappingsPath_(mappingsPath) {
  // Lines SDL cannot use (other systems', or broken ones) it skips without a word; only a
  // file it cannot read at all is worth telling the players about.
  std::error_code ec;
  if (std::filesystem::exists(mappingsPath, ec)) {
    const bool file = std::filesystem::is_regular_file(mappingsPath, ec);
    if (!file || SDL_GameControllerAddMappingsFromFile(mappingsPath) < 0)
      std::fprintf(stderr, "pebbleclash: %s: cannot read the controller mappings: %s\n", mappingsPath,
                   file ? shownText(SDL_GetError()).c_str() : "not a file");
  }
  // Controllers plugged in before the start announce themselves too, but not always after
  // the mappings above were read: taking them here settles them with every mapping known.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) attach(i);
}

void Controllers::showSeats() {
  for (const PadSeats::Seat& seat : seats_.seats())
    for (auto& [id, controller] : open_)
      if (id == seat.id) SDL_GameControllerSetPlayerIndex(controller.get(), seat.fighter);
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
                 name ? shownText(name).c_str() : "a joystick without a name", guid, mappingsPath_.c_str());
    return;
  }
  std::unique_ptr<SDL_GameController, Close> controller(SDL_GameControllerOpen(deviceIndex));
  if (!controller) {
    std::fprintf(stderr, "pebbleclash: cannot open the controller %s: %s\n", quotedText(name ? name : "").c_str(),
                 shownText(SDL_GetError()).c_str());
    return;
  }
  open_.emplace_back(id, std::move(controller));
  seats_.plug(id);
  showSeats();
}

void Controllers::detach(SDL_JoystickID id, std::vector<Event>& out) {
  seats_.unplug(id, out);
  std::erase_if(open_, [id](const auto& c) { return c.first == id; });
  showSeats();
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
      for (const ButtonBinding& b : buttonMap)
        if (b.sdl == e.cbutton.button) seats_.setHeld(e.cbutton.which, b.pad, e.type == SDL_CONTROLLERBUTTONDOWN, out);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      for (const AxisBinding& a : axisMap)
        if (a.sdl == e.caxis.axis) seats_.axis(e.caxis.which, a.negative, a.positive, e.caxis.value, out);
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

bool Controllers::connected(int fighter) const { return seats_.connected(fighter); }

void Controllers::setPeople(const std::array<bool, fighterCount>& people, std::vector<Event>& out) {
  seats_.setPeople(people, out);
  showSeats();
}

bool Controllers::waiting() const { return seats_.waiting(); }

void Controllers::rumble(int fighter, double strength, int ms) {
  const auto motor = Uint16(std::clamp(strength, 0.0, 1.0) * 0xffff);
  for (const PadSeats::Seat& seat : seats_.seats())
    for (auto& [id, controller] : open_)
      // Fails quietly on a controller without motors.
      if (id == seat.id && seat.fighter == fighter)
        SDL_GameControllerRumble(controller.get(), motor, motor, Uint32(std::max(ms, 0)));
}
