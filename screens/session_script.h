// An online match written down as a replay script: the seed, then both fighters' confirmed
// flags as key presses and releases, which the replay tool plays offline to the same
// trace. The replay tool's --record and the online screens' out-of-sync report write it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "match/input.h"

// "seed S", the notes as comment lines, then the key events: flags[fighter][n - 1] are the
// flags of frame n, pressed in frame n - 1's events as a script's keys act a frame later.
// Frame 1's flags must hold nothing, as an online session's always do.
std::string sessionScript(uint64_t seed, const std::vector<std::string>& notes, const std::vector<InputFlags>& flags1,
                          const std::vector<InputFlags>& flags2);
