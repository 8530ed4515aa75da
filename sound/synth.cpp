#include "sound/synth.h"

#include <algorithm>

namespace {

// 2 to a power given in 1/65536ths, as 1/65536ths: the whole part is a shift and the
// fraction a cubic that fits 2^f on [0, 1] within 0.015 %, exact at both ends. Integers
// only, so every machine and wasm agree to the last bit.
std::int64_t exp2Fixed(std::int64_t power) {
  const std::int64_t whole = power >> 16, f = power & 0xffff;
  constexpr std::int64_t c1 = 45608, c2 = 14742, c3 = 5186;  // c1 + c2 + c3 = 65536
  const std::int64_t fraction = 65536 + ((f * (c1 + ((f * (c2 + ((f * c3) >> 16))) >> 16))) >> 16);
  return whole >= 0 ? fraction << whole : fraction >> -whole;
}

// A MIDI note's frequency as a power of two, in 1/65536ths of an octave: log2(440 Hz) is
// 8.78136 octaves.
std::int64_t pitchOf(std::int64_t note) { return 575495 + (note - 69) * 65536 / 12; }

constexpr std::int64_t samplesPerMs = sampleRate / 1000;
constexpr std::int64_t controlPeriod = 16;

// Changes to a phase that runs once round 2^32 per period, per sample, for a frequency
// in 1/65536ths of a hertz: 2^32 / sampleRate, to a sixteenth of a bit.
constexpr std::int64_t phasePerHz = (std::int64_t{1} << 36) / sampleRate;

// A one-pole filter's step towards its input for a corner frequency, of 32768: the
// bilinear form's w / (1 + w) with w = 2 pi f / rate, which needs no exponential.
std::int64_t lowpassStep(std::int64_t hz) {
  const std::int64_t w = 6283 * hz;  // 2 pi f, in thousandths
  return 32768 * w / (std::int64_t{sampleRate} * 1000 + w);
}
std::int64_t highpassKeep(std::int64_t hz) {
  return 32768 * std::int64_t{sampleRate} * 1000 / (std::int64_t{sampleRate} * 1000 + 6283 * hz);
}

// Marsaglia's xorshift: small, fast and the same everywhere.
struct Noise {
  std::uint32_t state;
  std::uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

std::int64_t toneLength(const Tone& t) { return (t.delayMs + t.attackMs + t.sustainMs + t.decayMs) * samplesPerMs; }

// Adds one tone into out, which is long enough for it.
void addTone(const Tone& tone, std::uint32_t seed, std::vector<std::int32_t>& out) {
  const std::int64_t delay = tone.delayMs * samplesPerMs, attack = std::max<std::int64_t>(1, tone.attackMs * samplesPerMs);
  const std::int64_t sustain = tone.sustainMs * samplesPerMs, decay = std::max<std::int64_t>(1, tone.decayMs * samplesPerMs);
  const std::int64_t length = attack + sustain + decay;
  const std::int64_t slide = tone.slideMs > 0 ? tone.slideMs * samplesPerMs : length;
  const std::int64_t arpStep = tone.arpMs * samplesPerMs;
  const std::int64_t pitch0 = pitchOf(tone.startNote), pitch1 = pitchOf(tone.endNote);
  const std::int64_t vibratoDepth = std::int64_t{tone.vibratoCents} * 65536 / 1200;
  const std::int64_t vibratoStep = (std::int64_t{tone.vibratoDeciHz} << 32) / (std::int64_t{sampleRate} * 10);
  const std::uint32_t dutyEdge = std::uint32_t((std::uint64_t{1} << 32) * std::uint64_t(std::clamp(tone.duty, 1, 99)) / 100);
  const std::int64_t keep = highpassKeep(tone.highpassHz);

  Noise noise{seed | 1};
  std::int64_t held = std::int16_t(noise.next() >> 16);
  std::uint32_t phase = 0, vibratoPhase = 0;
  std::int64_t low = 0, highIn = 0, high = 0;  // filter states, in 1/256ths of a sample step
  std::uint32_t phaseStep = 0;
  std::int64_t lowStep = 0;
  for (std::int64_t t = 0; t < length; ++t) {
    // The pitch and the filter's corner move at a sixteenth of the sample rate, finely
    // enough for a glide and far cheaper than every sample.
    if (t % controlPeriod == 0) {
      std::int64_t pitch = pitch0 + (pitch1 - pitch0) * std::min(t, slide) / slide;
      if (arpStep > 0) {
        const std::int64_t steps = std::min<std::int64_t>(t / arpStep, std::int64_t(tone.arp.size()));
        for (std::int64_t k = 0; k < steps; ++k) pitch += std::int64_t{tone.arp[std::size_t(k)]} * 65536 / 12;
      }
      if (vibratoDepth != 0) {
        const std::int64_t v = vibratoPhase >> 16;
        const std::int64_t triangle = (v < 32768 ? v : 65535 - v) * 2 - 32767;  // -32767..32767
        pitch += vibratoDepth * triangle / 32768;
        vibratoPhase += std::uint32_t(vibratoStep * controlPeriod);
      }
      phaseStep = std::uint32_t((exp2Fixed(pitch) * phasePerHz) >> 20);
      lowStep = lowpassStep(tone.lowpassStartHz + (tone.lowpassEndHz - tone.lowpassStartHz) * t / length);
    }
    const std::uint32_t before = phase;
    phase += phaseStep;

    std::int64_t wave = 0;  // -32767..32767
    switch (tone.wave) {
      case Wave::Square: wave = phase < dutyEdge ? 32767 : -32767; break;
      case Wave::Triangle: {
        const std::int64_t v = phase >> 16;
        wave = (v < 32768 ? v : 65535 - v) * 2 - 32767;
        break;
      }
      case Wave::Saw: wave = std::int64_t(phase >> 16) - 32768; break;
      case Wave::Noise:
        if (phase < before) held = std::int16_t(noise.next() >> 16);
        wave = held;
        break;
    }

    std::int64_t envelope;  // of 32768
    if (t < attack)
      envelope = 32768 * t / attack;
    else if (t < attack + sustain)
      envelope = 32768;
    else {
      const std::int64_t left = 32768 * (length - t) / decay;
      envelope = left * left >> 15;
    }
    const std::int64_t x = (wave * envelope >> 15) * tone.volume / 100 * 256;

    low += lowStep * (x - low) >> 15;
    high = keep * (high + low - highIn) >> 15;
    highIn = low;
    out[std::size_t(delay + t)] += std::int32_t(high / 256);
  }
}

}  // namespace

std::vector<std::int16_t> render(const EffectRecipe& recipe, std::uint32_t seed) {
  std::int64_t length = 0;
  for (int i = 0; i < recipe.toneCount; ++i) length = std::max(length, toneLength(recipe.tones[std::size_t(i)]));
  std::vector<std::int32_t> sum(std::size_t(length), 0);
  for (int i = 0; i < recipe.toneCount; ++i)
    addTone(recipe.tones[std::size_t(i)], seed * 2654435761u + std::uint32_t(i) * 40503u + 1u, sum);
  std::vector<std::int16_t> samples(sum.size());
  std::transform(sum.begin(), sum.end(), samples.begin(),
                 [](std::int32_t s) { return std::int16_t(std::clamp(s, -32767, 32767)); });
  return samples;
}

SoundBank renderBank() {
  SoundBank bank;
  for (int e = 0; e < effectCount; ++e)
    bank.samples[std::size_t(e)] = render(recipeFor(Effect(e)), std::uint32_t(e) + 1);
  return bank;
}

std::uint64_t checksum(const std::vector<std::int16_t>& samples) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::int16_t s : samples)
    for (int b = 0; b < 2; ++b) {
      h ^= (std::uint16_t(s) >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  return h;
}
