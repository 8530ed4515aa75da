// The desktop's sound: SDL's own audio device, 48 kHz stereo in buffers of 512 frames, fed
// from the game's mixer in SDL's audio thread. SdlPlatform opens it once the pictures are
// in and passes the screens' play, stop and mute on to it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sound/mixer.h"
#include "sound/synth.h"

// The frames SDL asks the mixer for at a time: about 10.7 ms, so a sound started in a frame
// leaves the mixer within that frame and one buffer.
inline constexpr int audioBufferFrames = 512;

class AudioOut {
 public:
  // Renders every effect and opens the default device, streaming at once (silence until
  // something plays). Without a device the game plays on silent: `problem` then says why,
  // and every call does nothing.
  AudioOut();
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool open() const { return device_ != 0; }
  const std::string& problem() const { return problem_; }

  void play(Effect e, int pan);
  void stopAll();
  void setChoice(const SoundChoice& c);

  // Called in SDL's audio thread after each buffer is mixed: for the benchmark, which
  // times how soon a sound played reaches the device.
  void (*mixed)(void* user, const std::int16_t* samples, int frames) = nullptr;
  void* mixedUser = nullptr;

 private:
  static void callback(void* self, Uint8* stream, int bytes);

  // Apart from the device, so that its address stays put for SDL's thread.
  std::unique_ptr<SoundBank> bank_;
  Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::string problem_;
};
