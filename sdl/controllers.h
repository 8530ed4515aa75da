// Game controllers for SdlPlatform: opens and closes them as they come and go, gives each
// one a fighter, and turns SDL's controller events into the game's PadDown and PadUp.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfx/pad_seats.h"
#include "gfx/platform.h"

// Extra controller mappings in SDL's text format, read from the data folder by the same
// relative path the pictures are read by; the game runs without it.
inline constexpr const char* controllerMappingsPath = "gamecontrollerdb.txt";

class Controllers {
 public:
  // Needs SDL's game-controller subsystem started. Reads the mappings file if there is
  // one, then takes the controllers already plugged in, in SDL's device order.
  explicit Controllers(const char* mappingsPath = controllerMappingsPath);
  Controllers(const Controllers&) = delete;
  Controllers& operator=(const Controllers&) = delete;

  // Handles SDL's joystick and controller events, appending what the game sees of them;
  // returns false for events of any other kind.
  bool handle(const SDL_Event& e, std::vector<Event>& out);
  bool connected(int fighter) const;
  // Which fighters are people: only they get controllers. The controllers are handed out
  // again in the order they were plugged in; one that changes fighter lets go of all it
  // held, appending the releases to out.
  void setPeople(const std::array<bool, fighterCount>& people, std::vector<Event>& out);
  // Whether a controller waits for a fighter to come free.
  bool waiting() const;
  void rumble(int fighter, double strength, int ms);

 private:
  struct Close {
    void operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }
  };
  std::string mappingsPath_;
  void attach(int deviceIndex);
  void detach(SDL_JoystickID id, std::vector<Event>& out);
  // Lights "player 1" or "2" on the pads that can show it, after seats changed.
  void showSeats();

  PadSeats seats_;
  // Open controllers, by SDL's instance id, in the order they were plugged in.
  std::vector<std::pair<SDL_JoystickID, std::unique_ptr<SDL_GameController, Close>>> open_;
  std::set<SDL_JoystickID> seen_;  // every joystick met so far, so each is taken or refused once
};
