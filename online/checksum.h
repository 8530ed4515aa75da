// What two peers compare to know they play the same match: a checksum of the whole state
// of a match and its random source, and a fingerprint of the rules both must share. The
// session, the replay tool's sync test and the screens' version check call these.
#pragma once

#include <cstdint>

#include "gfx/random.h"
#include "match/match.h"

// 64 bits over everything a later frame can depend on: both fighters, the three groups
// member by member, the power-up and its timer, the result, the frame count and the random
// source's state. Not the frame's events, which the next frame empties, nor the stage,
// which never changes while the match runs.
uint64_t stateChecksum(const Match& match, const SeededRandom& random);
// The same with the random source's state given as a number, for sources of other kinds.
uint64_t stateChecksum(const Match& match, uint64_t randomState);

// The catalogue (every map's grid, spawn points and gravity) and the constants that decide a
// match, with the sizes of the pictures that size the bullets and bombs: peers whose
// fingerprints differ would step the same flags to different matches.
uint64_t rulesFingerprint(const MatchPictures& pictures);
