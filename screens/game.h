// The match screen: the selected map and skins fought out frame by frame until Escape (or
// a controller's Back or Guide), with a pause, and a rematch once the banner is up. The
// screen sequence runs it after every menu.
#pragma once

#include <optional>

#include "cpu/cpu.h"
#include "match/match.h"
#include "run/assets.h"
#include "screens/controls.h"

struct RunState;

// The pictures of the asset table that a match is drawn with.
MatchPictures matchPictures(const Assets& assets);

// The run's tally on the banner, each fighter's wins under its tag, and how to go on under
// the banner: the match screens draw it once a match is decided.
void drawTallyAndHint(const Assets& assets, const std::array<int, fighterCount>& wins, Image& canvas);

// A fresh match of the run's selection, in the theme the menu resolved.
Match selectedMatch(const RunState& run);

struct MatchScreen {
  RunState& run;
  Match match;
  Controls controls;
  // The fighters the CPU plays, and the flags each decided for the next update. A CPU
  // fighter answers to nothing else: not to its side's keys.
  std::array<std::optional<CpuPlayer>, fighterCount> cpus;
  std::array<InputFlags, fighterCount> cpuFlags{};
  // A paused match runs no step; what is held when it goes on is what acts.
  bool paused = false;

  // Sets the match up: fresh fighters, empty groups, the first power-up, nothing held.
  explicit MatchScreen(RunState& run);
  // One frame: the first half of the step, the picture, the second half, then the events;
  // input read now first acts in the next frame's updates. Returns false once Escape was
  // pressed in it; that frame still handles every event and shows its picture. A rematch
  // asked for in a frame is set up at its end.
  bool frame();

  // What drives the fighter in the next update: its CPU player, or its keys and controller.
  InputFlags flagsFor(int fighter) const;
  // A fresh match of the selection, with fresh CPU players: at set-up and for a rematch.
  void setUp();
};

// Frames of the match, each paced to framesPerSecond, until Escape.
void game(RunState& run);
