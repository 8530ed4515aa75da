// The game's sound effects, made rather than read: one row of parameters per effect, in the
// manner of the old 8-bit effect generators, rendered to 16-bit mono samples by one function.
// Start-up renders the whole bank once; the replay tool and the tests read it too.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sound/effect.h"

enum class Wave : std::uint8_t { Square, Triangle, Saw, Noise };

// One oscillator with its envelope. Pitches are in semitones on the MIDI scale (69 is
// 440 Hz) and slide in a straight line from start to end, which the ear hears as an even
// glide; for noise the pitch is how often a fresh random value is drawn.
struct Tone {
  Wave wave = Wave::Square;
  int duty = 50;  // square: the percentage of each period spent high
  int startNote = 69, endNote = 69;
  int slideMs = 0;  // time the slide takes; 0 means the whole tone
  // An arpeggio: every arpMs the pitch rises by the next step, in semitones.
  std::array<std::int8_t, 4> arp{};
  int arpMs = 0;
  // Vibrato, a triangle wobble of the pitch: depth in cents, rate in tenths of a hertz.
  int vibratoCents = 0, vibratoDeciHz = 0;
  // The envelope: a straight rise, a hold at full strength, then a fall that slows at its
  // end, as a struck thing's does.
  int delayMs = 0, attackMs = 1, sustainMs = 0, decayMs = 100;
  // A one-pole low-pass whose corner moves in a straight line from start to end over the
  // tone, and a fixed high-pass that keeps the mix free of a standing offset.
  int lowpassStartHz = 9000, lowpassEndHz = 9000;
  int highpassHz = 40;
  int volume = 40;  // percent of full scale at the envelope's peak
};

// An effect is one tone, or two heard together (a crash over a thump).
struct EffectRecipe {
  std::array<Tone, 2> tones{};
  int toneCount = 1;
};

// The single table of every effect's parameters, in Effect order.
const EffectRecipe& recipeFor(Effect e);

// The samples of a recipe at sampleRate, ending where its last tone has died away. The same
// recipe gives the same samples on every machine: integer arithmetic throughout, and noise
// from a generator seeded by `seed`.
std::vector<std::int16_t> render(const EffectRecipe& recipe, std::uint32_t seed);

// Every effect's samples, rendered once, in Effect order.
struct SoundBank {
  std::array<std::vector<std::int16_t>, effectCount> samples;
  const std::vector<std::int16_t>& operator[](Effect e) const { return samples[std::size_t(e)]; }
};
SoundBank renderBank();

// A 64-bit FNV-1a digest of samples, for checking that a build makes exactly the sounds
// it should.
std::uint64_t checksum(const std::vector<std::int16_t>& samples);
