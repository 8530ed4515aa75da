// Which fighter each game controller drives and what it holds, as both platform edges keep
// it (SDL's on the desktop, the Gamepad API's in the page): controllers in the order they
// were plugged in, each on the first free fighter a person plays or waiting, a stick or
// trigger pressed past its dead zone and released back inside a smaller one, and a
// controller unplugged or moved letting go of all it held.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/platform.h"

// How far the stick or a trigger must travel to count as pressed, and how far back it must
// come to count as released again, in SDL's range (32767 full travel); the gap keeps a stick
// resting near the edge of the dead zone from chattering presses.
inline constexpr int axisPressAt = 32767 * 30 / 100;
inline constexpr int axisReleaseAt = 32767 * 25 / 100;

class PadSeats {
 public:
  struct Seat {
    int id = 0;         // the edge's own name for the controller
    int fighter = -1;   // -1 while it waits for a fighter to come free
    uint32_t held = 0;  // one bit per PadButton
  };

  // Seats a controller seen for the first time, holding nothing; does nothing for one
  // already seated.
  void plug(int id);
  // Lets go of all it held; the controller that has waited longest takes its fighter. What
  // that one holds already counts once it is released and pressed again.
  void unplug(int id, std::vector<Event>& out);
  bool seated(int id) const;

  void setHeld(int id, PadButton b, bool down, std::vector<Event>& out);
  // A stick axis (both directions) or a trigger (no negative), its travel -32767 to 32767.
  void axis(int id, std::optional<PadButton> negative, PadButton positive, int value, std::vector<Event>& out);

  // Only the fighters people play get controllers: they are handed out again in plug order.
  void setPeople(const std::array<bool, fighterCount>& people, std::vector<Event>& out);

  bool connected(int fighter) const;
  bool waiting() const;
  // The id of the fighter's controller, or -1.
  int idOf(int fighter) const;
  const std::vector<Seat>& seats() const { return seats_; }

 private:
  Seat* find(int id);
  int freeFighter() const;
  void setHeld(Seat& s, PadButton b, bool down, std::vector<Event>& out);

  std::array<bool, fighterCount> people_{true, true};
  std::vector<Seat> seats_;
};
