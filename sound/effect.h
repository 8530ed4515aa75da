// The sounds the game can make: one for every kind of match event, in the match's order, then
// the screens' own. The synthesis renders each from its row of parameters; the screens and
// the platforms name them by this enum alone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class Effect : std::uint8_t {
  // The match's, in the order of its event kinds (match/events.h).
  Shot,
  ThrowSmall,
  ThrowBig,
  BurstSmall,
  BurstBig,
  Hit,
  Hurt,
  Defeat,
  Fall,
  Powerup,
  PickupPistol,
  PickupBomb,
  PickupSpeed,
  PickupHealth,
  Win,
  Draw,
  // The screens'.
  Launch,    // the title left
  MapClick,  // a map chosen in the menu
  SkinClick,
  ChoiceClick,  // who plays a fighter: a person or the CPU
  Start,
  Pause,
  Resume,
  Question,  // the quit question put
};
inline constexpr int effectCount = int(Effect::Question) + 1;

inline constexpr std::array<std::string_view, effectCount> effectNames{
    "shot",          "throw-small",  "throw-big",    "burst-small",   "burst-big", "hit",
    "hurt",          "defeat",       "fall",         "powerup",       "pickup-pistol",
    "pickup-bomb",   "pickup-speed", "pickup-health", "win",          "draw",      "launch",
    "map",           "skin",         "choice",       "start",         "pause",     "resume",
    "question"};

// Where a sound sits between the speakers, in thousandths: -1000 all left, 1000 all right.
// The screens keep it within ±panLimit, so that both players hear every sound.
inline constexpr int panLimit = 300;

// The sound's output: mono effects at this rate, mixed to stereo at the same rate.
inline constexpr int sampleRate = 48000;

// The volume a player steps through, and where it starts.
inline constexpr int volumeMax = 100, volumeStep = 10, volumeDefault = 80;

// What the player chose to hear: whether the sound is on, and how loud.
struct SoundChoice {
  bool muted = false;
  int volume = volumeDefault;
  friend bool operator==(const SoundChoice&, const SoundChoice&) = default;
};
