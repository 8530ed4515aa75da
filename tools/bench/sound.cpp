// pebbleclash-bench-sound: what the sound costs, against its targets. Making every effect,
// mixing 1/60 s with all eight voices busy, and how soon a sound played reaches the audio
// device's callback (SDL's default driver, or its dummy driver where there is none; the
// dummy one asks for buffers at a sound card's pace).
//
//   pebbleclash-bench-sound
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "sdl/audio_out.h"
#include "sound/mixer.h"
#include "sound/synth.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void row(const char* what, double ms, double target) {
  std::printf("%-58s %9.4f ms  <= %6.2f ms  %s\n", what, ms, target, ms <= target ? "ok" : "OVER");
}

struct Latency {
  std::atomic<int64_t> heardNs{0};
};

void onMixed(void* user, const std::int16_t* samples, int frames) {
  auto* l = static_cast<Latency*>(user);
  if (l->heardNs.load() != 0) return;
  for (int i = 0; i < 2 * frames; ++i)
    if (samples[i] != 0) {
      l->heardNs = Clock::now().time_since_epoch().count();
      return;
    }
}

}  // namespace

int main() {
  // Making every effect, as start-up does: the median of a few fresh runs.
  std::vector<double> making;
  SoundBank bank;
  for (int i = 0; i < 7; ++i) {
    const auto t = Clock::now();
    bank = renderBank();
    making.push_back(msSince(t));
  }
  row("making every effect at start-up", median(making), 20.0);

  // Mixing 1/60 s (800 frames) with the eight longest effects keeping every voice busy.
  Mixer mixer;
  mixer.bank = &bank;
  mixer.setChoice({false, volumeMax});
  std::vector<std::int16_t> out(2 * 800);
  std::vector<double> mixing;
  for (int round = 0; round < 200; ++round) {
    for (Effect e : {Effect::Fall, Effect::Win, Effect::Draw, Effect::BurstBig, Effect::Defeat, Effect::PickupHealth,
                     Effect::BurstSmall, Effect::PickupBomb})
      mixer.play(e, (int(e) % 3 - 1) * panLimit);
    for (int f = 0; f < 10; ++f) {
      const auto t = Clock::now();
      mixer.mix(out.data(), 800);
      mixing.push_back(msSince(t));
    }
  }
  row("mixing 1/60 s with 8 voices busy (median)", median(mixing), 0.05);

  // From play to the callback that mixes its first sample.
  // The default device where there is one, else the dummy driver.
  if (!std::getenv("SDL_AUDIODRIVER") && !AudioOut().open()) setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    AudioOut audio;
    if (!audio.open()) {
      std::printf("no audio device: %s\n", audio.problem().c_str());
      return 0;
    }
    Latency latency;
    audio.mixed = onMixed;
    audio.mixedUser = &latency;
    std::vector<double> waits;
    for (int i = 0; i < 40; ++i) {
      latency.heardNs = 0;
      // Played at an arbitrary moment of the device's cycle, as a frame's events are.
      std::this_thread::sleep_for(std::chrono::microseconds(1000 + 2777 * (i % 7)));
      const auto t = Clock::now();
      audio.play(Effect::Shot, 0);
      while (latency.heardNs.load() == 0 && msSince(t) < 1000) std::this_thread::sleep_for(std::chrono::microseconds(100));
      waits.push_back(double(latency.heardNs.load() - t.time_since_epoch().count()) / 1e6);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the shot ends
    }
    const double worst = *std::max_element(waits.begin(), waits.end());
    std::printf("from play to its first sample mixed, SDL driver %s, %d-frame buffers:\n", SDL_GetCurrentAudioDriver(),
                audioBufferFrames);
    row("  median", median(waits), 1000.0 * audioBufferFrames / sampleRate);
    row("  worst", worst, 1000.0 * audioBufferFrames / sampleRate);
    std::printf("%-58s %9.4f ms  <= %6.2f ms  %s\n", "  worst from the event's frame (one frame + that wait)",
                1000.0 / 60 + worst, 28.0, 1000.0 / 60 + worst <= 28.0 ? "ok" : "OVER");
  }
  return 0;
}
