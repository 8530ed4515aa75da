// What happened in one frame of a match, as data: the frame's step fills the list and
// whoever plays sound reads it afterwards. Nothing in the match calls out, so a copy stepped
// in a look-ahead reports only into its own list, which nobody reads.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>

enum class EventKind : std::uint8_t {
  Shot,
  ThrowSmall,
  ThrowBig,
  BurstSmall,
  BurstBig,
  Hit,   // a fighter struck by a bullet
  Hurt,  // a fighter hurt by an explosion
  Defeat,  // health gone, in the frame that settles the result
  Fall,    // out of the arena, in the frame that settles the result
  Powerup,  // a power-up made after the first
  PickupPistol,
  PickupBomb,
  PickupSpeed,
  PickupHealth,
  Win,
  Draw,
};
inline constexpr int eventKindCount = int(EventKind::Draw) + 1;

// The names the replay tool writes, in EventKind order.
inline constexpr std::array<std::string_view, eventKindCount> eventKindNames{
    "shot", "throw-small", "throw-big", "burst-small", "burst-big", "hit", "hurt", "defeat",
    "fall", "powerup", "pickup-pistol", "pickup-bomb", "pickup-speed", "pickup-health", "win", "draw"};

// Events with no place on the canvas (the result) carry this x. Not -1: a shot fired
// leftwards from the left edge happens just off the canvas, at -1.
inline constexpr int noEventX = std::numeric_limits<int>::min();

struct MatchEvent {
  EventKind kind = EventKind::Shot;
  int x = noEventX;  // canvas x where it happened
  friend bool operator==(const MatchEvent&, const MatchEvent&) = default;
};

// A frame's events, in the order they happened. Bounded, so that a copy of the match stays
// a plain value: a frame busier than this drops the rest, which only costs a sound.
struct FrameEvents {
  static constexpr int capacity = 32;
  std::array<MatchEvent, capacity> items{};
  int count = 0;

  void add(EventKind kind, int x = noEventX) {
    if (count < capacity) items[size_t(count++)] = {kind, x};
  }
  void clear() { count = 0; }
  const MatchEvent* begin() const { return items.data(); }
  const MatchEvent* end() const { return items.data() + count; }
};
