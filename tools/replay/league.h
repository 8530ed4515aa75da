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
  Nothing,   // holds no key, ever
  Random,    // holds a random set of keys, changed every 8 to 30 frames
  Chaser,    // walks at the foe, jumps when the foe is higher or it is stuck, shoots when
             // level and facing, bombs from above
  HugLeft,   // stands 5 to 6 px left of the foe facing right, where a shot hits it at once
             // and none comes back, and shoots every chance
  HugRight,  // stands 7 to 8 px right of the foe facing left, the nearest a shot that way
             // hits from, and shoots every chance
  Standoff,  // keeps about 100 px from the foe, level with it, and shoots when lined up
  Camper,    // climbs to the arena's highest ledge and stays there, shooting and bombing
  Human,     // plays as a person would: sees the world 12 frames late, aims within 3 px and
             // fires 4 to 10 frames after lining up, walks at the foe, jumps to reach it
             // and jumps over the shots it has seen
  Easy,      // the CPU player at either strength
  Hard,
};

// "nothing", "random", "chaser", "hugleft", "hugright", "standoff", "camper", "human",
// "easy", "hard".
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
