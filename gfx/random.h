// A seeded pseudo-random source that gives the same numbers with every compiler and
// standard library: the game is also built with emscripten's libc++, whose
// std::uniform_int_distribution draws differently from libstdc++'s, and a seeded match or
// CPU fighter must play out the same everywhere. SplitMix64 for the bits, and rejection
// for ranges, so every value of a range is exactly as likely.
#pragma once

#include <cstdint>

#include "gfx/platform.h"

class SeededRandom : public RandomSource {
 public:
  explicit SeededRandom(uint64_t seed = 0) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }

  // lo to hi, both included; hi < lo gives lo.
  int uniform(int lo, int hi) override {
    if (hi <= lo) return lo;
    const uint64_t range = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    // The largest multiple of range that fits: draws at or above it would favour the low
    // values, so they are drawn again.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t v = next();
    while (v >= limit) v = next();
    return int(int64_t(lo) + int64_t(v % range));
  }

  // True with probability `percent` in 100.
  bool percent(int chance) { return uniform(0, 99) < chance; }

  // Everything the next draws depend on: an online match checks it with the rest of the
  // state, and a copy of the source is a saved state.
  uint64_t state() const { return state_; }

 private:
  uint64_t state_;
};

// Separate, unrelated streams from one seed: the match's power-up draws are stream 0 and
// each fighter's CPU player has its own, so that adding a CPU player to a seeded match
// does not change the power-ups it sees.
inline uint64_t streamSeed(uint64_t seed, uint64_t stream) {
  SeededRandom mix(seed ^ (stream * 0xd1b54a32d192ed03ull));
  mix.next();
  return mix.next();
}
