// The league: CPU players against each other and against three plain baselines, in rounds
// of 60 seconds on every map from both sides, with no window. It measures how strong each
// strength is, and on the way that no CPU fighter crashes or stands stuck.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

#include "match/input.h"

struct Match;
struct Assets;

// Who plays a fighter besides a person.
enum class Opponent {
  Nothing,  // holds no key, ever
  Random,   // holds a random set of keys, changed every 8 to 30 frames
  Chaser,   // walks at the foe, jumps when the foe is higher or it is stuck, shoots when
            // level and facing, bombs from above
  Easy,     // the CPU player at either strength
  Hard,
};

// "nothing", "random", "chaser", "easy", "hard".
std::optional<Opponent> parseOpponent(std::string_view name);
const char* opponentName(Opponent o);

// Reads the match after each frame's updates and holds the flags of the next.
class Player {
 public:
  virtual ~Player() = default;
  virtual InputFlags decide(const Match& match) = 0;
};

// fighter 0 or 1; seed for its own random source, where it has one.
std::unique_ptr<Player> makePlayer(Opponent who, int fighter, uint64_t seed);

inline constexpr int leagueRoundFrames = 3600;

// The seed of one round: given to pebbleclash-replay --seed it plays that round by itself,
// since one seed gives the match its power-ups and each player its own source.
uint64_t leagueSeed(int pairing, int map, int side, int round);

// Plays `rounds` rounds per map and side of every pairing on `threads` threads and prints
// the table. Returns the number of faults: stuck fighters and rounds that threw.
int runLeague(int rounds, const Assets& assets, std::ostream& out, int threads);
