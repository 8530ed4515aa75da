// The game in a browser page. main() reads the pictures from the page's data package and
// sets the run up; from then on the page (web/page.js) calls pc_frame on every animation
// frame and feeds the input in between. main's arguments come from the page's address:
//   --seed N       the power-up draws' seed (?seed=N; the page picks one at random otherwise)
//   --missing PATH that picture taken out of the package first (?missing=PATH), for tests
//   --mute, --volume N  the sound as the page remembered it (localStorage)
//   --fighter2 easy  the menu starts with the CPU on easy as fighter 2 (a phone is one player)
//   --lobby URL    the lobby online matches go through (web/online.js picks it)
//   --join CODE    straight to joining that room (?room=CODE, a host's link)
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sequence.h"
#include "run/run_state.h"
#include "screens/session_script.h"
#include "sound/synth.h"
#include "web/frame_clock.h"
#include "web/page_picture.h"
#include "web/web_link.h"
#include "web/web_platform.h"

namespace {

// The package holds assets/ at this path; the asset table's names are relative to it.
constexpr const char* dataDir = "/assets";

EM_JS(void, pageFailed, (const char* message), { Module.pebbleclash.failed(UTF8ToString(message)); });
EM_JS(void, pageEnded, (), { Module.pebbleclash.ended(); });

struct Game {
  WebPlatform platform;
  RunState run;
  ScreenSequence screens;
  FrameClock clock;
  int steps = 0;
  Game(uint64_t seed, Assets assets, const SoundChoice& sound, Pilot second, OnlineAccess online,
       std::optional<std::string> joinCode)
      : platform(seed), screens(run, std::move(online), std::move(joinCode)) {
    initRunState(run, platform, std::move(assets), Image::opaque(canvasW, canvasH));
    run.sound = sound;
    run.selection.pilots[1] = second;
    // The CPU players' own draws follow the page's seed too, so ?seed=N plays out alike.
    run.cpuSeed = seed;
  }
};

std::unique_ptr<Game> current;
uint64_t seed = 0;
SoundChoice sound;
// Made once, when the page starts; the page copies them into AudioBuffers once.
std::unique_ptr<SoundBank> bank;
Pilot secondPilot = Pilot::Person;
// What the page shows, kept from one run to the next as the page is.
PagePicture shown;
std::string lobby;
// ?room=CODE joins once, as the page opens; playing again after a quit starts at the title.
std::optional<std::string> joinCode;

// The same line the desktop game writes to standard error.
void fail(const std::exception& e) {
  current.reset();
  pageFailed(("pebbleclash: " + std::string(e.what())).c_str());
}

void start() {
  try {
    // A restart goes on with the sound as the player left it.
    if (current) sound = current->run.sound;
    // The browser's WebSocket, its clock, and failures in the console besides the screen.
    OnlineAccess online;
    online.lobby = lobby;
    online.connect = connectWebLink;
    online.report = [](const std::string& line) { std::fprintf(stderr, "pebbleclash: online: %s\n", line.c_str()); };
    online.clockMs = [] { return emscripten_get_now(); };
    current = std::make_unique<Game>(seed, loadAssets(), sound, secondPilot, std::move(online), std::move(joinCode));
    joinCode.reset();
    shown.invalidate();
  } catch (const std::exception& e) {
    fail(e);
  }
}

}  // namespace

extern "C" {

// Runs the steps this animation frame owes and brings the page's picture up to date:
// returns how many of its rectangles were redrawn (pc_rects), none when nothing changed.
EMSCRIPTEN_KEEPALIVE int pc_frame(double now) {
  if (!current) return 0;
  try {
    for (int n = current->clock.advance(now); n > 0; --n) {
      current->screens.frame();
      ++current->steps;
    }
    const bool changed = current->platform.takeChanged();
    if (!changed && !shown.invalid()) return 0;
    return int(shown.draw(reinterpret_cast<const uint32_t*>(current->platform.picture())).size());
  } catch (const QuitRequested&) {
    current.reset();
    pageEnded();
  } catch (const std::exception& e) {  // a theme picture that cannot be read
    fail(e);
  }
  return 0;
}

// The canvas as the game last showed it, 480 x 256 RGBA bytes.
EMSCRIPTEN_KEEPALIVE const uint8_t* pc_picture() { return current ? current->platform.picture() : nullptr; }

// The page's picture: its size in device pixels and sharp (whole multiples) or fill, its
// RGBA bytes, and the rectangles the last pc_frame redrew, as x, y, w, h each.
EMSCRIPTEN_KEEPALIVE void pc_view(int width, int height, bool sharp) {
  shown.view(width, height, sharp ? ScalingMode::Sharp : ScalingMode::Fill);
}
EMSCRIPTEN_KEEPALIVE const uint32_t* pc_screen() { return shown.pixels(); }
EMSCRIPTEN_KEEPALIVE const PageRect* pc_rects() { return shown.changedRects(); }
// Where the canvas lies in the picture (0 x, 1 y, 2 width, 3 height, 4 the whole multiple).
EMSCRIPTEN_KEEPALIVE int pc_placed(int what) {
  const Scaling& s = shown.scaling();
  const int all[] = {s.offsetX, s.offsetY, s.width, s.height, s.scale};
  return what >= 0 && what < 5 ? all[what] : -1;
}
// The canvas pixel under a device pixel of the picture, as y * 65536 + x, or -1 on a bar.
EMSCRIPTEN_KEEPALIVE int pc_to_canvas(int x, int y) {
  const std::optional<CanvasPoint> p = shown.toCanvas(x, y);
  return p ? p->y * 65536 + p->x : -1;
}

EMSCRIPTEN_KEEPALIVE void pc_key(int32_t key, bool down) {
  if (!current) return;
  if (down) current->platform.keyDown(key);
  else current->platform.keyUp(key);
}
EMSCRIPTEN_KEEPALIVE void pc_mouse_down(int button, bool inside, int x, int y) {
  if (current) current->platform.mouseDown(button, inside ? std::optional<CanvasPoint>({x, y}) : std::nullopt);
}
EMSCRIPTEN_KEEPALIVE void pc_pointer(bool inside, int x, int y) {
  if (current) current->platform.pointer(inside ? std::optional<CanvasPoint>({x, y}) : std::nullopt);
}
EMSCRIPTEN_KEEPALIVE void pc_focus(bool focused) {
  if (!current) return;
  if (focused) current->platform.focusGained();
  else current->platform.focusLost();
}
EMSCRIPTEN_KEEPALIVE void pc_pad(int index, uint32_t buttons, int stickX, int stickY, int leftTrigger, int rightTrigger) {
  if (current) current->platform.padRead(index, {buttons, stickX, stickY, leftTrigger, rightTrigger});
}
EMSCRIPTEN_KEEPALIVE void pc_pad_gone(int index) { if (current) current->platform.padUnplugged(index); }

// The effects' samples, 16-bit mono at sampleRate, in Effect order.
EMSCRIPTEN_KEEPALIVE int pc_sound_count() { return effectCount; }
EMSCRIPTEN_KEEPALIVE int pc_sound_length(int effect) {
  return bank && effect >= 0 && effect < effectCount ? int(bank->samples[size_t(effect)].size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const int16_t* pc_sound_samples(int effect) {
  return bank && effect >= 0 && effect < effectCount ? bank->samples[size_t(effect)].data() : nullptr;
}

// After a quit: the same page plays again, from the title.
EMSCRIPTEN_KEEPALIVE void pc_restart() { start(); }

// What tests read back: 0 the screen (0 title, 1 menu, 2 match, 3 online, 4 online match,
// -1 none), 1 the selected
// map, 2 and 3 the fighters' skins, 4 and 5 the fighters' x in a match, 6 the steps run,
// 7 whether the match is paused, 8 how many power-up draws, 9 the match's result (0 none
// yet, 1 fighter 1 won, 2 fighter 2 won, 3 a draw), 10 the bullets in flight, 11 who plays
// fighter 2 (0 a person, 1 the CPU on easy, 2 on hard), 12 what fighter 1's keys hold for
// the next step (1 left, 2 right, 4 jump, 8 shoot, 16 bomb), 100 + i draw i.
// Online (the screen 3 for hosting, joining and choosing, 4 for the match): 13 the online
// screen's stage (OnlineScreen::Stage), and of the match's session 14 the newest frame,
// 15 the newest confirmed one, 16 frames stepped, 17 frames stepped again, 18 rollbacks,
// 19 the longest, 20 the round trip in ms, 21 its state (0 running, 1 out of sync,
// 2 ended), 22 checksums matched, 23 holds, 24 this side's fighter (0 or 1), 25 waits for
// the peer's flags; 4, 5, 9 and 10 read its newest frame.
EMSCRIPTEN_KEEPALIVE int pc_probe(int what) {
  if (!current) return -1;
  const MatchScreen* offline = current->screens.match();
  const OnlineMatchScreen* online = current->screens.onlineMatch();
  const Session* session = online ? &online->session() : nullptr;
  const Match* match = offline ? &offline->match : session ? &session->match() : nullptr;
  if (what >= 14 && what <= 25 && !session) return -1;
  switch (what) {
    case 13: return current->screens.online() ? int(current->screens.online()->stage()) : -1;
    case 14: return session->frame();
    case 15: return session->confirmedFrame();
    case 16: return session->stats().framesStepped;
    case 17: return session->stats().framesRedone;
    case 18: return session->stats().rollbacks;
    case 19: return session->stats().longestRollback;
    case 20: return int(session->rttMs() + 0.5);
    case 21: return int(session->state());
    case 22: return session->stats().checksumsMatched;
    case 23: return session->stats().holds;
    case 24: return session->config().localFighter;
    case 25: return session->stats().waits;
    default: break;
  }
  const MatchScreen* m = offline;
  switch (what) {
    case 0: return int(current->screens.current());
    case 1: return current->run.selection.map;
    case 2: return current->run.selection.skins[0];
    case 3: return current->run.selection.skins[1];
    case 4: return match ? match->player1.rect.x : -1;
    case 5: return match ? match->player2.rect.x : -1;
    case 6: return current->steps;
    case 7: return m && m->paused;
    case 8: return int(current->platform.draws().size());
    case 9: return match ? int(match->result) : -1;
    case 10: return match ? int(match->bulletGroup.size()) : -1;
    case 11: return int(current->run.selection.pilots[1]);
    case 12: {
      if (!m) return -1;
      const InputFlags f = m->controls.flags(0);
      return f.left | f.right << 1 | f.jumping << 2 | f.shooting << 3 | f.throwing << 4;
    }
    default: {
      const auto& draws = current->platform.draws();
      return what >= 100 && size_t(what - 100) < draws.size() ? draws[size_t(what - 100)] : -1;
    }
  }
}

// What online tests read back as text: 0 the online screen's failure line, 1 the online
// match's ending line ("OPPONENT LEFT" and so on), 2 the room's code, 3 the session's
// confirmed flags as a replay script (seed 0: the peers' scripts agree but for their seed
// line). Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* pc_online_text(int what) {
  static std::string text;
  text.clear();
  const OnlineScreen* screen = current ? current->screens.online() : nullptr;
  const OnlineMatchScreen* match = current ? current->screens.onlineMatch() : nullptr;
  if (what == 0 && screen) text = screen->failure();
  if (what == 1 && match) text = match->ending();
  if (what == 2 && screen) text = screen->code();
  if (what == 3 && match) {
    const Session& s = match->session();
    text = sessionScript(0, {}, s.confirmedFlags(0), s.confirmedFlags(1));
  }
  return text.c_str();
}

}  // extern "C"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--mute") {
      sound.muted = true;
      continue;
    }
    if (i + 1 == argc) break;
    const std::string value = argv[++i];
    if (option == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
    if (option == "--volume") sound.volume = std::clamp(std::atoi(value.c_str()), 0, volumeMax);
    if (option == "--fighter2" && value == "easy") secondPilot = Pilot::CpuEasy;
    if (option == "--lobby") lobby = value;
    if (option == "--join") joinCode = value;
    if (option == "--missing") {
      std::error_code ignored;
      std::filesystem::remove(std::filesystem::path(dataDir) / value, ignored);
    }
  }
  std::error_code error;
  std::filesystem::current_path(dataDir, error);
  bank = std::make_unique<SoundBank>(renderBank());
  start();
  return 0;
}
