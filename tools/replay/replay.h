// Headless replays: a match run by the game's own frame code from a script of key and
// controller events, with fixed power-up draws, no window and no frame-rate wait.
// pebbleclash-replay and the regression tests call these; the trace format is fixed
// because tools compare traces.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "arena/catalogue.h"
#include "match/input.h"
#include "run/assets.h"
#include "gfx/platform.h"
#include "sound/effect.h"
#include "tools/replay/league.h"

// Bad input: the caller prints the message and exits with status 2, before any trace.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What is drawn: a scripted match, or one still frame of the title or of the menu (the menu
// with --map and --skins selected by clicks, as a player would).
enum class ReplayScreen { Match, Title, Menu };

struct ReplayOptions {
  std::string assets = ".";
  ReplayScreen screen = ReplayScreen::Match;
  int skin1 = 0, skin2 = 0;  // roster entries the fighters wear
  int scale = 1;             // snapshots are saved this many times the canvas size
  int map = 0;
  int frames = 600;
  std::vector<int> draws{0};  // power-up kinds, taken in turn by each power-up creation
  bool actors = false;
  bool soundEvents = false;  // a line per event of the frame, after its actor lines
  bool state = false;  // a state line after each frame's line; actor lines with direction and owner
  bool arena = false;  // the solids, spawn points and gravity before the first frame
  std::string wav;           // the match's sound, written to this WAV file; "" for none
  bool mute = false;         // as the game's --mute: the WAV file holds silence
  bool effectDigests = false;  // print each effect's name and digest instead of a match
  bool quiet = false;
  std::vector<std::pair<int, std::string>> snapshots;  // frame, PNG file
  std::string script;                                  // a file, "-" for standard input, "" for none
  bool framesGiven = false, drawsGiven = false;
  // Fighters played by the computer: a CPU player, or one of the league's baselines.
  std::vector<std::pair<int, Opponent>> cpus;  // fighter 0 or 1, who plays it
  std::optional<uint64_t> seed;                // power-up draws and every player's own source
  std::vector<int> live;                       // fighters driven from standard input, in order
  int league = 0;                              // rounds per map and side, or 0 for no league
  // Frames rolled back at every frame and stepped again, their checksums compared with the
  // straight run's; 0 for none.
  int syncTest = 0;
  // Online: the lobby's address, host or join (the room's code), and the file the confirmed
  // match is recorded to ("" for none).
  std::string online;
  bool host = false;
  std::string join;
  std::string record;
  bool stats = false;  // a line on how the online session went, on standard error at the end
};

// The sync test found a frame that steps to another state the second time.
struct SyncMismatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One key, or one button of a fighter's controller ("pad1:south"), going down or up.
struct ScriptEvent {
  int frame = 1;  // delivered in this frame's event drain
  bool down = true;
  int32_t key = 0;
  int fighter = -1;  // 0 or 1 for a controller's button, -1 for a key
  PadButton pad = PadButton::South;
};

struct Match;

// One frame's trace line: "F x1 y1 health1 facing1 pistolCooldown1 bombCooldown1 x2 y2 ...
// bullets bombs explosions powerupX powerupKind".
void traceFrame(std::ostream& out, int frame, const Match& match);
// What the frame's line leaves out and a program playing from outside needs:
// "state MX1 MY1 G1 SB1 BB1 MX2 MY2 G2 SB2 BB2 T", each fighter's momentum along x and y,
// 1 when its last move ended standing, 1 when it holds the speed boost and the bomb boost,
// then the power-up timer. Reals in the shortest form that reads back exactly.
void traceState(std::ostream& out, const Match& match);
// One line per live bullet, bomb and explosion, in group order; with `owners`, bullets and
// bombs also give their direction (1 right, 0 left) and who fired them (1 or 2).
void traceActors(std::ostream& out, const Match& match, bool owners = false);
// "solid X Y W H" per solid box in grid order, then "spawn X1 Y1 X2 Y2" and "gravity G".
void traceArena(std::ostream& out, const Match& match, SpawnPoint spawn1, SpawnPoint spawn2);

// One line per event the frame reported, in order: "sound KIND" or "sound KIND X".
void traceEvents(std::ostream& out, const Match& match);

// What --wav writes: this many stereo sample frames for every frame run, the effects of the
// frame of trace line F starting at sample frame wavFramesPerFrame * F.
inline constexpr int wavFramesPerFrame = sampleRate / framesPerSecond;

// A 48 kHz 16-bit stereo WAV file's bytes, little-endian whatever the machine.
std::string wavBytes(const std::vector<std::int16_t>& interleaved);

// Every effect's name and the digest of its samples, one "NAME HEX" line each.
void writeEffectDigests(std::ostream& out);

// The event a platform would deliver for it.
Event eventOf(const ScriptEvent& e);

// Throws UsageError naming the first problem.
ReplayOptions parseArguments(const std::vector<std::string>& args);
// `source` names the script in messages ("match.replay:7: unknown key \"x\""). A recorded
// online match starts with "seed S", given back through `seed` where the caller asks.
std::vector<ScriptEvent> parseScript(std::istream& in, const std::string& source,
                                     std::optional<uint64_t>* seed = nullptr);

// Runs the match and writes the trace (throws SyncMismatch where --sync-test finds one); a still screen writes no trace, only its snapshot. Pictures are read relative to the working directory,
// as the game reads them; a picture that cannot be loaded throws AssetError.
// With live fighters, each frame's lines are flushed and then one line of their flags is
// read from `live`, which drives the next frame's update, as a CPU player's decision does;
// its end ends the run, and a line that is not flags throws UsageError naming the frame.
void runReplay(const ReplayOptions& options, const std::vector<ScriptEvent>& script, const Assets& assets,
               std::ostream& out, std::istream* live = nullptr);

// The line of live flags that follows frame `frame`, read from `in` for the fighters of
// `live` (0 or 1 each, in order): appends to `events` the key presses and releases that take
// those fighters' keys from `held` to the line's flags, and makes `held` those flags. False,
// with nothing changed, once the input has ended; a line that is not flags throws UsageError
// naming the frame. runReplay reads live play through it.
bool readLiveLine(std::istream& in, int frame, const std::vector<int>& live, std::vector<InputFlags>& held,
                  std::vector<Event>& events);

// The shortest text that reads back as exactly v, as std::to_chars(v) writes it: written
// here since the browser's C++ library has no to_chars for reals, and node's tool must
// give the very same bytes.
std::string shortestText(double v);

// One line of live flags for the fighters of --live: a group of letters from LRJSB (left,
// right, jump, shoot, bomb) or "-" for none per fighter, groups separated by one space.
// Nothing when the line is not that.
std::optional<std::vector<InputFlags>> parseLiveFlags(const std::string& line, size_t fighters);
