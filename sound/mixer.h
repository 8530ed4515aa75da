// The game's own mixer: eight voices playing effects from the bank, panned, scaled by the
// player's volume and kept from clipping, mixed into interleaved 16-bit stereo. The desktop's
// audio callback and the replay tool's --wav pull from it.
#pragma once

#include <array>
#include <cstdint>

#include "sound/effect.h"
#include "sound/synth.h"

inline constexpr int voiceCount = 8;

struct MixVoice {
  const std::vector<std::int16_t>* samples = nullptr;  // none: the voice is free
  std::size_t position = 0;
  std::int32_t gainLeft = 0, gainRight = 0;  // of 32768
  std::uint64_t startedAs = 0;               // the play that took it, counted from 1
};

struct Mixer {
  const SoundBank* bank = nullptr;
  std::array<MixVoice, voiceCount> voices{};
  std::uint64_t plays = 0;
  SoundChoice choice;
  // The limiter's gain, of 65536: it drops at once to keep a loud moment under the
  // ceiling and recovers over some tens of milliseconds.
  std::int32_t limit = 65536;

  // Starts an effect at a pan (see panLimit). With every voice busy it takes the one that
  // started longest ago; muted, it starts nothing.
  void play(Effect e, int pan);
  // Every voice stops at once.
  void stopAll();
  // Muting also stops whatever plays.
  void setChoice(const SoundChoice& c);
  // Whether any voice is playing.
  bool busy() const;
  // Mixes `frames` stereo frames into out (2 * frames samples, left first). With no voice
  // playing every sample is exactly zero.
  void mix(std::int16_t* out, int frames);
};

// The loudest a mixed sample may be: below full scale, so a loud moment is pressed down
// rather than cut flat.
inline constexpr std::int32_t mixCeiling = 30000;
