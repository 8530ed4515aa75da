#include "sdl/audio_out.h"

#include <dlfcn.h>

namespace {

// ALSA reports a machine without a sound card in a dozen lines of its own on standard
// error before SDL can say so in one; the game says it in one line instead. SDL loads the
// same library by the same name, so its handler is the one set here.
void alsaSaysNothing(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(alsaSaysNothing);
  // Kept loaded for the run, so that the handler is still the one in force when SDL opens it.
}

}  // namespace

AudioOut::AudioOut() : bank_(std::make_unique<SoundBank>(renderBank())) {
  mixer_.bank = bank_.get();
  quietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem_ = SDL_GetError();
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = audioBufferFrames;
  want.callback = &AudioOut::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device takes, so the mixer always makes what it wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    problem_ = SDL_GetError();
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioOut::~AudioOut() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::callback(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<AudioOut*>(self);
  const int frames = bytes / int(2 * sizeof(std::int16_t));
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  out->mixer_.mix(samples, frames);
  if (out->mixed) out->mixed(out->mixedUser, samples, frames);
}

// SDL holds the device's lock around every callback, so a change made under it never meets
// a mix half done; each one takes a few hundred nanoseconds.
void AudioOut::play(Effect e, int pan) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  mixer_.play(e, pan);
  SDL_UnlockAudioDevice(device_);
}

void AudioOut::stopAll() {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  mixer_.stopAll();
  SDL_UnlockAudioDevice(device_);
}

void AudioOut::setChoice(const SoundChoice& c) {
  if (!device_) {
    mixer_.setChoice(c);
    return;
  }
  SDL_LockAudioDevice(device_);
  mixer_.setChoice(c);
  SDL_UnlockAudioDevice(device_);
}
