#include "sound/mixer.h"

#include <algorithm>
#include <cstring>

void Mixer::play(Effect e, int pan) {
  if (!bank || choice.muted) return;
  const std::vector<std::int16_t>& samples = (*bank)[e];
  if (samples.empty()) return;
  MixVoice* voice = &voices[0];
  for (MixVoice& v : voices) {
    if (!v.samples) {
      voice = &v;
      break;
    }
    if (v.startedAs < voice->startedAs) voice = &v;
  }
  // A balance rather than a crossfade: the near side stays whole and the far side drops,
  // so a sound in the middle is as loud as before panning.
  const std::int32_t p = std::clamp(pan, -1000, 1000);
  *voice = {&samples, 0, 32768 * (1000 - std::max(0, p)) / 1000, 32768 * (1000 + std::min(0, p)) / 1000, ++plays};
}

void Mixer::stopAll() {
  for (MixVoice& v : voices) v = {};
}

void Mixer::setChoice(const SoundChoice& c) {
  choice = {c.muted, std::clamp(c.volume, 0, volumeMax)};
  if (choice.muted) stopAll();
}

bool Mixer::busy() const {
  return std::any_of(voices.begin(), voices.end(), [](const MixVoice& v) { return v.samples != nullptr; });
}

void Mixer::mix(std::int16_t* out, int frames) {
  if (!busy()) {
    std::memset(out, 0, sizeof(std::int16_t) * 2 * std::size_t(frames));
    limit = 65536;
    return;
  }
  const std::int32_t volume = choice.volume * 32768 / volumeMax;
  for (int i = 0; i < frames; ++i) {
    std::int64_t left = 0, right = 0;
    for (MixVoice& v : voices) {
      if (!v.samples) continue;
      const std::int32_t s = (*v.samples)[v.position];
      left += s * v.gainLeft;
      right += s * v.gainRight;
      if (++v.position == v.samples->size()) v = {};
    }
    left = (left >> 15) * volume >> 15;
    right = (right >> 15) * volume >> 15;
    const std::int64_t peak = std::max(left < 0 ? -left : left, right < 0 ? -right : right);
    if ((peak * limit >> 16) > mixCeiling) limit = std::int32_t(std::int64_t{mixCeiling} * 65536 / peak);
    out[2 * i] = std::int16_t(left * limit >> 16);
    out[2 * i + 1] = std::int16_t(right * limit >> 16);
    // Back to full gain with a time constant of 2048 samples, about 43 ms.
    limit += (65536 - limit + 2047) >> 11;
  }
}
