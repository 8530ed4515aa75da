// The run-wide record: what crosses from one screen to the next. Start-up fills it once;
// each screen keeps its own state to itself and reads or writes only this.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/image.h"
#include "gfx/platform.h"
#include "arena/arena.h"
#include "arena/catalogue.h"
#include "run/assets.h"

// Who plays a fighter: a person (keys and a controller), or the CPU at one of its
// strengths. In the order a click on the menu's choice steps through them.
enum class Pilot { Person, CpuEasy, CpuHard };
static_assert(int(Pilot::CpuHard) + 1 == controlChoiceCount);

// What the menu picked and the match is played with: a catalogue map, each fighter's roster
// entry and who plays it. It lasts the run, so the menu shows it again after every match,
// but it is not saved: every run starts with two people.
struct Selection {
  int map = 0;
  std::array<int, fighterCount> skins{};
  std::array<Pilot, fighterCount> pilots{};
  friend bool operator==(const Selection&, const Selection&) = default;
};

// Which fighters people play, as Platform::setPeople wants it.
std::array<bool, fighterCount> people(const Selection& s);

struct RunState {
  Platform* platform = nullptr;  // window, events, clock, randomness
  Image canvas;                  // 480 x 256: every screen draws here
  Assets assets;
  Selection selection;
  // The selected map's theme, resolved by the menu. Slots a theme does not list keep what
  // an earlier one left, so this carries over from map to map.
  ThemeSlots theme;
  PictureCache themePictures;
  bool launched = false;  // the title has been left; it never shows again
  // Matches won by each fighter this run; a draw counts for neither.
  std::array<int, fighterCount> wins{};
  // Who played when those wins were counted: a new pairing (a person against the CPU, say,
  // after two people) starts a new series at 0 - 0.
  std::array<Pilot, fighterCount> tallyPilots{};
  // Where the CPU players' own hesitations and misses start from: one more step for every
  // match set up, so no two matches of a run play out alike. Start-up seeds it afresh.
  uint64_t cpuSeed = 0;
  // The player's mute and volume, as last handed to the platform.
  SoundChoice sound;
};

void initRunState(RunState& s, Platform& platform, Assets assets, Image canvas);
