// The match loop: set-up on the first frame, then draw, present, update, read input, show.
// game() runs it for the screen sequence; the replay tool drives matchFrame directly.
#pragma once

#include <cstdint>

#include "app/run_state.h"

// What belongs to one running game() call rather than to the run.
struct MatchState {
  SolidList solids;
  double gravity = normalGravity;
  int powerupCooldown = 0;
  bool inGame = true;
};

// Maps a key to the keyboard's held-input flag it drives, or nullptr for keys the match
// ignores.
bool* inputFlagFor(RunState& s, int32_t key);
// The flags a controller's held buttons hold for its fighter.
InputFlags padFlags(const PadHeld& held);

// The frame's drawing over the arena and the banner: shots, bombs, the power-up,
// explosions, then the fighters with their bars.
void drawActors(const Match& w, Image& canvas);
// The frame's updates, in their order: fighter 1, fighter 2, bullets, bombs, explosions.
void updateActors(Match& w, const SolidList& solids, const InputFlags& in1, const InputFlags& in2);

// One whole match frame; returns false once Escape was pressed in it.
bool matchFrame(RunState& s, MatchState& m);
