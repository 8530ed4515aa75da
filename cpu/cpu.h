// The CPU player: plays either fighter through the same five input flags a person holds.
// It reads the match (both fighters, every shot, bomb and explosion, the power-up, the
// arena), never changes it and draws nothing from the match's random source. It looks
// ahead by copying the match and stepping the copies, with power-up draws of its own, and
// its hesitations and misses come from its own seeded source, so a match with CPU players
// plays out the same every time from the same seeds, and replays exactly from the flags
// they gave.
//
// It spends its first frames on a new arena working out where a fighter can go (about a
// tenth of a second, and as long when another player already did: cpu/nav.h). Far from the
// foe it travels on the moves found there; near it, under fire or out of moves, it chooses
// every few frames among plans played out in copies of the match.
//
// One player per CPU fighter and match. Call decide once per frame, after the frame's
// updates (and the event drain), with the match as it then is; the flags it returns drive
// that fighter in the next frame's update:
//
//   beginFrame(match, random); drawMatch(match, canvas);
//   endFrame(match, flags1, flags2);
//   ...events...
//   flags2 = cpu.decide(match);   // for the next frame
//
// Seed it from the run's seed with streamSeed(seed, fighter + 1) (gfx/random.h), as the
// replay tool does, so that it never shares a stream with the match's power-ups.
//
// Its look-ahead never makes a sound: each copy it steps reports the shots and bursts of
// its imagined frames into the copy's own events (match.events), the copy dies with the
// plan, and nothing here reads them. decide sees the real match only as const, so the list
// the screen plays from holds only what the real frame did. Keep it that way: a plan that
// wants to know what happened reads the copy's fighters, not its events.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cpu/nav.h"
#include "gfx/random.h"
#include "match/input.h"
#include "match/match.h"

struct Match;
struct Fighter;

// Easy hesitates more, aims roughly and late, lets a chance go by now and then and so misses
// and holds its fire, chooses less often among fewer plans, does not dodge, throws bombs on a
// whim and leaves the power-up alone; hard plans bombs, dodges, goes for the power-up when it
// is worth the trip and presses on through a foe that keeps beside it. Neither throws a bomb
// that may bring itself down with the foe.
enum class CpuStrength { Easy, Hard };

// "easy" or "hard"; nothing for any other word.
std::optional<CpuStrength> parseCpuStrength(std::string_view name);
const char* cpuStrengthName(CpuStrength strength);

class CpuPlayer {
 public:

  // fighter: 0 for fighter 1, 1 for fighter 2.
  CpuPlayer(int fighter, CpuStrength strength, uint64_t seed);

  // This fighter's flags for the next frame's update.
  InputFlags decide(const Match& match);

  int fighter() const { return fighter_; }
  // The world as it last saw it: its own fighter as it was, the rest some frames late.
  const Match& seen() const { return view_; }
  CpuStrength strength() const { return strength_; }

 private:
  // A held plan: up to five legs of keys held in turn, the last one for good. A leg's
  // jump is pressed in its first frames only.
  struct Leg {
    int dir = 0;  // -1 left, 0 neither, 1 right
    bool jump = false;
    int frames = 0;
  };
  struct Plan {
    std::array<Leg, 5> legs{};
    int count = 1;
    int throwAt = -1;     // the frame to throw a bomb in, if any
    bool follow = false;  // no keys of its own: rides the arena's moves toward the goal
    InputFlags at(int frame) const;
    // What is left of it once `frames` of it were held.
    Plan after(int frames) const;
  };

  // Riding the arena's moves: the move under way and how far into it.
  struct Follow {
    bool moving = false;
    NavMove move;
    int frame = 0;
  };
  InputFlags followKeys(Follow& state, const Fighter& me, const std::vector<int>& field) const;
  bool onTheWay(const Fighter& me) const;
  int firstDir(const Plan& plan, const Fighter& me) const;
  InputFlags keysOf(const Plan& plan, int frame, Follow& state, const Fighter& me, const std::vector<int>& field) const;

  bool study(const Match& match);
  void observe(const Match& match);
  void replan(const Match& match);
  double judge(const Match& match, const Plan& plan, int horizon) const;
  double powerupWorth(const Match& match) const;
  const std::vector<AttackSpot>& spotsAt(const Match& match, int node) const;
  // The same for the spot the foe stands on, a few spots a frame, kept once done.
  void searchSpots(const Match& match, int node);
  void makeFields(const Match& match);
  int standingCost(const Fighter& f, const Plan& plan, int frame, const std::vector<int>& field,
                   bool* touchesPowerup = nullptr) const;
  double healthWorth(int mine0, int foes0, int mine, int foes) const;
  InputFlags foeGuess(const Fighter& foe, const Fighter& me, int frame, int bulletH) const;
  struct Threat {
    bool shots = false, bombs = false;
  };
  Threat threatOf(const Match& match) const;
  bool foeShoots() const;
  bool wantsToShoot(const Match& match);
  bool wantsToBomb(const Match& match, const InputFlags& moving);
  // A bomb now may burst on itself as well as the foe and bring it down.
  bool burstMayBringItDown(const Match& match) const;
  // The world as it sees it this frame: everything but its own fighter some frames late,
  // carried forward by its guess.
  const Match& perceive(const Match& now);
  // Its keys, from what it sees; the match as it is serves only for the arena and the result.
  InputFlags think(const Match& now, const Match& seen);
  // Point blank, where the bullets' start offsets decide who can hit whom: out of a spot
  // where the foe hits it and it cannot hit back, by the quickest short walk on its own
  // floor, into the spot where it hits and the foe cannot wherever there is one. True when it
  // set such a walk out as its plan.
  bool shiftAtPointBlank(const Match& seen);
  // Point blank with a foe that stays there whatever this fighter does, and shoots: it presses
  // on through the foe's side, never off its floor. A foe that keeps its place beside it steps
  // back ahead of it facing away, and turns round into the shot. From the right, three steps
  // and a pause of two, firing in the pause's second frame; from the left, where the foe's shot
  // hits at once, one step in the frame the foe fires, firing two frames on. True while it
  // presses on.
  bool pressOn(const Match& seen);
  InputFlags pressKeys(const Fighter& me, const Fighter& foe);
  // Stood still too long with the foe up: a new goal (the power-up, a flank, a spot above the
  // foe for a bomb) to ride the arena's moves to, or a hop where it has none. True when it set
  // one out as its plan.
  bool goSomewhereElse(const Match& seen);
  // Its keys once it has won.
  InputFlags celebrate(const Fighter& me);

  int fighter_;
  CpuStrength strength_;
  SeededRandom random_;

  // The arena, worked out over the first frames.
  const void* stageSeen_ = nullptr;
  std::shared_ptr<NavBuilder> builder_;
  std::shared_ptr<const NavGraph> nav_;
  int studyFrames_ = 0;
  // Frames from every spot to the foe's spots, and the same with the power-up among the
  // goals when it is worth `worth_` points.
  std::vector<int> attackField_, goalField_;
  std::vector<int> powerupGoal_;  // each spot's cost as a goal for the power-up's jump, or -1
  double worth_ = 0;
  // Where the foe can be hurt from, by the spot it stands on, worked out as it gets there.
  mutable std::map<int, std::vector<AttackSpot>> spots_;
  AttackSearch search_;  // the foe's spot being worked out
  mutable std::vector<AttackSpot> jumpBombs_;  // those of the foe's spot that need a jump
  std::vector<int> bombSpots_;                 // and those a bomb thrown standing reaches it from
  bool bombsOnly_ = false;                     // nothing but a bomb reaches the foe there
  int foeNode_ = -1;                           // the spot the foe stands on, or lands on
  int startCost_ = 0;                          // frames to the goal from where it is now

  Plan plan_;
  int planFrame_ = 0;   // frames of the plan already held
  Follow follow_;
  int lastDir_ = 0, lastDirFrame_ = -1000;  // the way it last walked, and when
  int turnedAt_ = -1000;                     // when it last turned round
  int untilReplan_ = 0;
  int frame_ = 0;
  int shiftEnds_ = -1000;  // the frame its last point-blank walk ends in
  // Pressing on at point blank:
  // how much of late the foe has been seen beside it (level, a few pixels off) while this
  // fighter moved, and so keeps beside it and is guessed to go on doing so; whether it is now
  // and on which side, frames it has not been while pressing, the frame of the press
  // (-1 while not pressing) and the way it presses.
  double beside_ = 0;
  bool besideNow_ = false;
  int besideSide_ = 0, awayFor_ = 0, pressFrame_ = -1, pressSide_ = 0;
  int pressAgain_ = 0;  // held up, it presses on again from this frame
  bool pressHeld_ = false;  // its last step pressing on went nowhere, or off its floor
  // The last frame the foe was seen to fire in, by the frame it happened in, and how far the
  // frames seen were looked through for it.
  int foeShotAt_ = -1000, shotsSeenTo_ = 0;
  // A new goal after standing still too long: until when it follows it, and the frames from
  // every spot to it.
  int freshUntil_ = -1000;
  std::vector<int> freshField_;
  int foeLastHealth_ = 0, lastHit_ = 0;  // the last time it saw the foe lose health

  // What it has seen of the foe, to guess what it holds.
  int foeLastX_ = 0, foeDir_ = 0;
  double foeApproach_ = 0.5;
  int foeLastCooldown_ = 0, lastFoeShot_ = 0;
  // The foe's pistol as it was seen, before the guess carried it on, and its last shot seen so.
  int seenFoeCooldown_ = 0, foeLastSeenCooldown_ = 0, foeFired_ = -1000;
  bool seenFoe_ = false;
  // Its own stillness, to get going again after standing a while.
  int lastX_ = 0, lastY_ = 0, stillFor_ = 0;
  // Easy's aim: frames it has been lined up, and the shots left in this burst.
  int linedUpFor_ = 0, aimDelay_ = 0, burstLeft_ = 0;
  // A winner's frames until its next hop: it stands half a second before the first.
  int untilHop_ = 30;
  // The last frames' matches and its own keys in them, for seeing late, and one frame more
  // for the way the foe was going when last seen; its delay now.
  static constexpr int longestDelay = 24;
  std::array<Match, longestDelay + 2> past_;
  std::array<InputFlags, longestDelay + 2> heldKeys_{};
  int seesLate_ = 0, untilNewDelay_ = 0;
  Match view_;
};
