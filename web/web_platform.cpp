#include "web/web_platform.h"

#include <emscripten.h>

// The page's side of rumble and the pointer (web/page.js).
EM_JS(void, pageRumble, (int pad, double strength, int ms), { Module.pebbleclash.rumble(pad, strength, ms); });
EM_JS(void, pageShowPointer, (int shown), { Module.pebbleclash.showPointer(!!shown); });
EM_JS(void, pagePlay, (int effect, int pan), { Module.pebbleclash.play(effect, pan); });
EM_JS(void, pageStopSounds, (), { Module.pebbleclash.stopSounds(); });
EM_JS(void, pageSetSound, (int muted, int volume), { Module.pebbleclash.setSound(!!muted, volume); });

WebPlatform::WebPlatform(uint64_t seed) : rgba_(size_t(canvasW) * canvasH, 0xff000000u), random_(streamSeed(seed, 0)) {}

std::vector<Event> WebPlatform::drainEvents() {
  std::vector<Event> events;
  events.swap(pending_);
  return events;
}

void WebPlatform::present(const Image& canvas) {
  // 0xAARRGGBB words to R, G, B, A bytes: on wasm, which is little-endian, the word
  // 0xAABBGGRR. The canvas is opaque, whatever its top byte says.
  bool changed = false;
  for (int y = 0; y < canvasH; ++y) {
    const uint32_t* from = canvas.pixels() + size_t(y) * size_t(canvas.pitch());
    uint32_t* to = rgba_.data() + size_t(y) * canvasW;
    for (int x = 0; x < canvasW; ++x) {
      const uint32_t p = from[x];
      const uint32_t word = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
      if (to[x] != word) {
        to[x] = word;
        changed = true;
      }
    }
  }
  presentedChange_ = presentedChange_ || changed;
}

void WebPlatform::show() {
  shownChange_ = shownChange_ || presentedChange_;
  presentedChange_ = false;
}

bool WebPlatform::takeChanged() {
  const bool changed = shownChange_;
  shownChange_ = false;
  return changed;
}

void WebPlatform::quit() { throw QuitRequested{}; }

int WebPlatform::uniform(int lo, int hi) {
  const int draw = random_.uniform(lo, hi);
  draws_.push_back(draw);
  return draw;
}

void WebPlatform::rumble(int fighter, double strength, int ms) {
  const int pad = pads_.indexOf(fighter);
  if (pad >= 0) pageRumble(pad, strength, ms);
}

void WebPlatform::showPointer(bool shown) { pageShowPointer(shown); }

void WebPlatform::play(Effect effect, int pan) { pagePlay(int(effect), pan); }

void WebPlatform::stopSounds() { pageStopSounds(); }

void WebPlatform::setSound(const SoundChoice& choice) { pageSetSound(choice.muted, choice.volume); }
