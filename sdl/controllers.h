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

#include "gfx/platform.h"

// Extra controller mappings in SDL's text format, read from the data folder by the same
// relative path the pictures are read by; the game runs without it.
inline constexpr const char* controllerMappingsPath = "gamecontrollerdb.txt";

// How far the stick or a trigger must travel to count as pressed, and how far back it must
// come to count as released again; the gap keeps a stick resting near the edge of the dead
// zone from chattering presses.
inline constexpr int axisPressAt = 32767 * 30 / 100;
inline constexpr int axisReleaseAt = 32767 * 25 / 100;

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
  struct Pad {
    std::unique_ptr<SDL_GameController, Close> controller;
    SDL_JoystickID id = -1;
    int fighter = -1;   // -1 while it waits for a fighter to come free
    uint32_t held = 0;  // one bit per PadButton
  };

  std::string mappingsPath_;
  void attach(int deviceIndex);
  void detach(SDL_JoystickID id, std::vector<Event>& out);
  void setHeld(Pad& pad, PadButton b, bool down, std::vector<Event>& out);
  void axis(Pad& pad, int axis, int value, std::vector<Event>& out);
  Pad* find(SDL_JoystickID id);
  int freeFighter() const;

  std::array<bool, fighterCount> people_{true, true};
  std::vector<Pad> pads_;          // in the order they were plugged in
  std::set<SDL_JoystickID> seen_;  // every joystick met so far, so each is taken or refused once
};
