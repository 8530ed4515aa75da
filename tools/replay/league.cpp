#include "tools/replay/league.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "arena/catalogue.h"
#include "cpu/cpu.h"
#include "cpu/nav.h"
#include "gfx/random.h"
#include "match/match.h"
#include "run/assets.h"
#include "screens/game.h"

namespace {

const Fighter& fighterOf(const Match& m, int f) { return f == 0 ? m.player1 : m.player2; }

class Nothing : public Player {
 public:
  InputFlags decide(const Match&) override { return {}; }
};

// Any set of the five keys, each held or not by a coin toss, kept for 8 to 30 frames.
class RandomKeys : public Player {
 public:
  explicit RandomKeys(uint64_t seed) : random_(seed) {}
  InputFlags decide(const Match&) override {
    if (left_-- <= 0) {
      const int bits = random_.uniform(0, 31);
      held_ = {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
      left_ = random_.uniform(8, 30) - 1;
    }
    return held_;
  }

 private:
  SeededRandom random_;
  InputFlags held_;
  int left_ = 0;
};

// Straight at the foe: the simplest player that still fights.
class Chaser : public Player {
 public:
  explicit Chaser(int fighter) : fighter_(fighter) {}
  InputFlags decide(const Match& m) override {
    const Fighter& me = fighterOf(m, fighter_);
    const Fighter& foe = fighterOf(m, 1 - fighter_);
    InputFlags in;
    if (foe.health <= 0 || me.health <= 0) return in;
    const int dx = foe.rect.x - me.rect.x, dy = foe.rect.y - me.rect.y;
    in.right = dx > 1;
    in.left = dx < -1;
    // Stuck: it held a direction last frame and did not move.
    const bool stuck = walking_ && me.rect.x == lastX_;
    in.jumping = dy < -fighterSize / 2 || stuck;
    // Level: its bullet, at the pistol's height, would pass through the foe.
    const int bulletH = boxOf(m.stage->pictures.bullet).h;
    const bool level = dy > -fighterSize / 2 && dy < fighterSize / 2 + bulletH;
    const bool facing = me.facingRight ? dx > 0 : dx < 0;
    in.shooting = level && facing;
    in.throwing = dy > fighterSize && std::abs(dx) < 3 * fighterSize;
    walking_ = in.right != in.left;
    lastX_ = me.rect.x;
    return in;
  }

 private:
  int fighter_;
  bool walking_ = false;
  int lastX_ = 0;
};

// Something to stand on somewhere below a box standing at x: walking there falls onto a
// ledge, not out of the arena.
bool groundBelow(const Match& m, int x, int y) {
  if (x < 0 || x > canvasW - fighterSize) return true;  // the canvas's edge holds it
  return firstOverlap({x, y + fighterSize, fighterSize, canvasH - y}, m.stage->solidIndex) >= 0;
}

// The way a fighter may walk without falling out: `dir`, or none.
int safeDir(const Match& m, const Fighter& me, int dir) {
  return dir != 0 && !groundBelow(m, me.rect.x + dir * 2 * fighterSize / 3, me.rect.y) ? 0 : dir;
}

// A bullet from the shooter's pistol passes through the target's height (dy, target less
// shooter).
bool levelWith(const Match& m, int dy) {
  const int bulletH = boxOf(m.stage->pictures.bullet).h;
  return dy > -fighterSize / 2 && dy < fighterSize / 2 + bulletH;
}

InputFlags walk(int dir) { return {dir > 0, dir < 0, false, false, false}; }

// Stands at a fixed offset from the foe, `side` of it, facing it, and fires whenever its pistol
// is ready. Its spot: 5 to 6 px left (a right-facing shot hits there in the frame it is fired,
// and a left-facing one from there cannot), or 7 to 8 px right, the nearest a left-facing shot
// hits from.
class Hugger : public Player {
 public:
  Hugger(int fighter, int side) : fighter_(fighter), side_(side) {}
  InputFlags decide(const Match& m) override {
    const Fighter& me = fighterOf(m, fighter_);
    const Fighter& foe = fighterOf(m, 1 - fighter_);
    InputFlags in;
    if (foe.health <= 0 || me.health <= 0) return in;
    const int nearX = side_ < 0 ? foe.rect.x - 6 : foe.rect.x + 7, farX = nearX + 1;
    const bool facesFoe = side_ < 0 ? me.facingRight : !me.facingRight;
    int dir = 0;
    if (me.rect.x < nearX) dir = 1;
    else if (me.rect.x > farX) dir = -1;
    else if (!facesFoe) dir = side_;  // a step out, and the next one back faces it
    const bool stuck = walking_ && me.rect.x == lastX_;
    const int dy = foe.rect.y - me.rect.y;
    in = walk(dir);
    in.jumping = (dy < -fighterSize / 2 && std::abs(foe.rect.x - me.rect.x) < 4 * fighterSize) || stuck;
    in.shooting = levelWith(m, dy) && facesFoe;
    walking_ = dir != 0;
    lastX_ = me.rect.x;
    return in;
  }

 private:
  int fighter_, side_;
  bool walking_ = false;
  int lastX_ = 0;
};

// Keeps its distance: about 100 px from the foe on the side it is on, level with it, facing
// it, and fires when lined up. It never walks off the arena to keep away.
class Standoff : public Player {
 public:
  explicit Standoff(int fighter) : fighter_(fighter) {}
  InputFlags decide(const Match& m) override {
    const Fighter& me = fighterOf(m, fighter_);
    const Fighter& foe = fighterOf(m, 1 - fighter_);
    if (foe.health <= 0 || me.health <= 0) return {};
    const int dx = foe.rect.x - me.rect.x, dy = foe.rect.y - me.rect.y;
    const int toward = dx >= 0 ? 1 : -1;
    const bool facesFoe = me.facingRight == (toward > 0);
    int dir = 0;
    if (std::abs(dx) > 110) dir = toward;
    else if (std::abs(dx) < 90) dir = -toward;
    else if (!facesFoe) dir = toward;
    dir = safeDir(m, me, dir);
    // Backed against a wall or an edge it cannot keep away: it turns to face the foe.
    if (dir == 0 && !facesFoe) dir = toward;
    const bool stuck = walking_ && me.rect.x == lastX_;
    InputFlags in = walk(dir);
    in.jumping = dy < -fighterSize / 2 || stuck;
    in.shooting = levelWith(m, dy) && facesFoe;
    walking_ = dir != 0;
    lastX_ = me.rect.x;
    return in;
  }

 private:
  int fighter_;
  bool walking_ = false;
  int lastX_ = 0;
};

// Climbs by the arena's moves to its highest ledge (the one nearest the middle, of the
// highest) and stays there: turning to face the foe where a step keeps it on the ledge,
// firing when lined up, and bombing the foe below.
class Camper : public Player {
 public:
  explicit Camper(int fighter) : fighter_(fighter) {}
  InputFlags decide(const Match& m) override {
    const Fighter& me = fighterOf(m, fighter_);
    const Fighter& foe = fighterOf(m, 1 - fighter_);
    if (foe.health <= 0 || me.health <= 0) return {};
    if (!nav_) start(m);
    if (moving_ && moveFrame_ < move_.frames) {
      const int t = moveFrame_++;
      return {(t < move_.firstFrames ? move_.first : move_.then) > 0, (t < move_.firstFrames ? move_.first : move_.then) < 0,
              move_.jump && t == 0, false, false};
    }
    moving_ = false;
    if (me.momentumY != groundMomentum) return {};
    const int here = nav_->nodeUnder(me.rect);
    const int dx = foe.rect.x - me.rect.x, dy = foe.rect.y - me.rect.y;
    InputFlags in;
    if (here >= 0 && field_[size_t(here)] > 0) {
      const NavNode& n = nav_->nodes[size_t(here)];
      if (std::abs(n.x - me.rect.x) > 1) return walk(n.x > me.rect.x ? 1 : -1);
      const NavEdge* best = nullptr;
      for (const NavEdge& e : n.out)
        if (!best || e.frames + field_[size_t(e.to)] < best->frames + field_[size_t(best->to)]) best = &e;
      if (best && field_[size_t(best->to)] < field_[size_t(here)]) {
        move_ = best->move;
        moving_ = true;
        moveFrame_ = 0;
        return decide(m);
      }
    }
    // Camping: facing the foe where one step keeps it on its ledge.
    const bool facesFoe = me.facingRight == (dx > 0);
    if (!facesFoe && dx != 0 && here >= 0) {
      PixelRect next = me.rect;
      next.x += dx > 0 ? me.speed : -me.speed;
      if (nav_->nodeUnder(next) == here) in = walk(dx > 0 ? 1 : -1);
    }
    in.shooting = levelWith(m, dy) && facesFoe;
    in.throwing = dy > fighterSize && std::abs(dx) < 3 * fighterSize;
    return in;
  }

 private:
  void start(const Match& m) {
    const Stage& stage = *m.stage;
    nav_ = knownNavGraph(stage.solids, stage.gravity);
    if (!nav_) {
      NavBuilder b(stage.solids, stage.gravity);
      while (!b.advance(1 << 20)) {
      }
      nav_ = b.graph();
      keepNavGraph(nav_);
    }
    // The highest ledge it can reach from where it stands.
    const int from = nav_->nodeUnder(fighterOf(m, fighter_).rect);
    int goal = -1;
    for (size_t i = 0; i < nav_->nodes.size(); ++i) {
      const std::vector<int> to = navField(*nav_, {{int(i), 0}});
      if (from >= 0 && to[size_t(from)] >= unreachable) continue;
      const NavNode& n = nav_->nodes[i];
      if (goal < 0) {
        goal = int(i);
        continue;
      }
      const NavNode& g = nav_->nodes[size_t(goal)];
      if (n.y < g.y || (n.y == g.y && std::abs(n.x - canvasW / 2) < std::abs(g.x - canvasW / 2))) goal = int(i);
    }
    field_ = goal >= 0 ? navField(*nav_, {{goal, 0}}) : std::vector<int>(nav_->nodes.size(), 0);
  }

  int fighter_;
  std::shared_ptr<const NavGraph> nav_;
  std::vector<int> field_;
  NavMove move_;
  bool moving_ = false;
  int moveFrame_ = 0;
};

// A person at the keys, a fair one: everything but its own fighter it sees 12 frames late;
// it aims within 3 px and fires 4 to 10 frames after lining up; it walks at the foe and
// stops a little way off, jumps to reach it, and jumps over a shot it has seen coming.
class Human : public Player {
 public:
  Human(int fighter, uint64_t seed) : fighter_(fighter), random_(seed) {}
  InputFlags decide(const Match& now) override {
    past_[size_t(frame_) % past_.size()] = now;
    const Match& seen = past_[size_t(std::max(0, frame_ - seesLate)) % past_.size()];
    ++frame_;
    const Fighter& me = fighterOf(now, fighter_);
    const Fighter& foe = fighterOf(seen, 1 - fighter_);
    if (foe.health <= 0 || me.health <= 0) return {};
    const int dx = foe.rect.x - me.rect.x, dy = foe.rect.y - me.rect.y;
    const int toward = dx >= 0 ? 1 : -1;
    const bool facesFoe = me.facingRight == (toward > 0);
    int dir = 0;
    if (std::abs(dx) > 40 || (dy < -fighterSize / 2 && std::abs(dx) > 8)) dir = toward;
    else if (!facesFoe && std::abs(dx) > 8) dir = toward;
    dir = safeDir(now, me, dir);
    const bool stuck = walking_ && me.rect.x == lastX_;
    InputFlags in = walk(dir);
    // Over a shot it has seen coming at its height.
    bool dodge = false;
    for (const Bullet& b : seen.bulletGroup) {
      const int ahead = b.facingRight ? me.rect.x - b.rect.x : b.rect.x - (me.rect.x + fighterSize);
      if (ahead > 0 && ahead < 120 && b.rect.y + b.rect.h > me.rect.y && b.rect.y < me.rect.y + fighterSize) dodge = true;
    }
    in.jumping = dy < -fighterSize / 2 || stuck || dodge;
    // Lined up as it judges it, a few pixels out either way, and a moment to pull the trigger.
    if (levelWith(seen, dy + aimError_) && facesFoe) {
      if (linedUpFor_++ == 0) fireAfter_ = random_.uniform(4, 10);
      in.shooting = linedUpFor_ > fireAfter_;
    } else {
      linedUpFor_ = 0;
      aimError_ = random_.uniform(-3, 3);
    }
    in.throwing = dy > fighterSize && std::abs(dx) < 3 * fighterSize && random_.percent(5);
    walking_ = dir != 0;
    lastX_ = me.rect.x;
    return in;
  }

 private:
  static constexpr int seesLate = 12;
  int fighter_;
  SeededRandom random_;
  std::array<Match, seesLate + 1> past_;
  int frame_ = 0;
  int linedUpFor_ = 0, fireAfter_ = 0, aimError_ = 0;
  bool walking_ = false;
  int lastX_ = 0;
};

class Cpu : public Player {
 public:
  Cpu(int fighter, CpuStrength s, uint64_t seed) : cpu_(fighter, s, seed) {}
  InputFlags decide(const Match& m) override { return cpu_.decide(m); }

 private:
  CpuPlayer cpu_;
};

struct Target {
  double leastWinPercent = -1, mostWinPercent = -1, meanWinUnder = -1;
  double leastDecidedPercent = -1;  // rounds with a winner inside the 60 s
  const char* text;
};

struct Pairing {
  Opponent a, b;
  Target target;
};

const Pairing pairings[] = {
    {Opponent::Hard, Opponent::Nothing, {100, -1, 20, -1, "100 %, mean < 20 s"}},
    {Opponent::Hard, Opponent::Random, {95, -1, -1, -1, ">= 95 %"}},
    {Opponent::Hard, Opponent::Chaser, {75, -1, -1, -1, ">= 75 %"}},
    {Opponent::Easy, Opponent::Nothing, {100, -1, -1, -1, "100 %"}},
    {Opponent::Easy, Opponent::Random, {80, -1, -1, -1, ">= 80 %"}},
    {Opponent::Easy, Opponent::Chaser, {-1, 50, -1, -1, "<= 50 %"}},
    {Opponent::Hard, Opponent::Easy, {80, -1, -1, -1, ">= 80 %"}},
    {Opponent::Hard, Opponent::Hard, {-1, -1, -1, 90, "a winner in >= 90 %"}},
    {Opponent::Hard, Opponent::HugLeft, {75, -1, -1, -1, ">= 75 %"}},
    {Opponent::Hard, Opponent::HugRight, {75, -1, -1, -1, ">= 75 %"}},
    {Opponent::Hard, Opponent::Standoff, {75, -1, -1, -1, ">= 75 %"}},
    {Opponent::Hard, Opponent::Camper, {75, -1, -1, -1, ">= 75 %"}},
    {Opponent::Human, Opponent::Easy, {60, -1, -1, -1, ">= 60 %"}},
    {Opponent::Hard, Opponent::Human, {70, -1, -1, -1, ">= 70 %"}},
};
constexpr int pairingCount = int(std::size(pairings));
// Standing still this long while the foe is up is a freeze: either strength picks a new goal
// after 1.5 s.
constexpr int stuckFrames = 2 * framesPerSecond;
// Turning back and forth on the spot: this many turns within a second, all within this many
// pixels of each other.
constexpr int jitterTurns = 8, jitterSpan = 24;

bool isCpu(Opponent o) { return o == Opponent::Easy || o == Opponent::Hard; }

struct RoundResult {
  int winner = -1;  // 0: a won, 1: b won, -1: nobody inside the 60 s, or both at once
  int frame = 0;
  int hardFellOut = 0;  // CPU fighters, easy or hard, that fell out
  std::vector<std::string> faults;
  std::string replay;  // the round's own pebbleclash-replay arguments
  double hardWorst = 0;  // the longest decision of a hard fighter, in its thread's CPU time
};

struct Round {
  int pairing, map, side, round;
};

// What the league holds against a CPU fighter: standing stuck for 2 s while the foe is up, and
// jittering in place.
struct Watch {
  int lastMoved = 0;
  PixelRect lastBox;
  bool stuck = false, jittered = false;
  int lastDir = 0;
  std::vector<std::pair<int, int>> turns;  // frame and x of each turn round, the last second's

  // Notes the fighter's box after a frame's updates; true the first time it has stood still
  // for too long.
  bool standsStuck(const Fighter& me, int frame, int stuckFrames) {
    if (!(me.rect == lastBox)) {
      lastBox = me.rect;
      lastMoved = frame;
    }
    if (stuck || frame - lastMoved < stuckFrames) return false;
    return stuck = true;
  }
  // Notes the keys it holds next; true the first time it turns round too often on the spot.
  bool jitters(const InputFlags& in, int x, int frame) {
    const int dir = in.right == in.left ? 0 : in.right ? 1 : -1;
    if (dir != 0 && lastDir != 0 && dir != lastDir) turns.emplace_back(frame, x);
    if (dir != 0) lastDir = dir;
    std::erase_if(turns, [&](const auto& t) { return t.first <= frame - framesPerSecond; });
    if (jittered || int(turns.size()) < jitterTurns) return false;
    const auto [lo, hi] = std::minmax_element(turns.begin(), turns.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; });
    return jittered = hi->second - lo->second <= jitterSpan;
  }
};

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

RoundResult playRound(const Round& r, const std::shared_ptr<const Stage>& stage) {
  const Pairing& p = pairings[r.pairing];
  const MapEntry& entry = catalogue()[size_t(r.map)];
  const uint64_t seed = leagueSeed(r.pairing, r.map, r.side, r.round);
  // Side 0 puts a on fighter 1, side 1 on fighter 2.
  const Opponent who[fighterCount] = {r.side == 0 ? p.a : p.b, r.side == 0 ? p.b : p.a};
  SeededRandom draws(streamSeed(seed, 0));
  Match m = newMatch(stage, entry.player1Spawn, entry.player2Spawn, draws);
  std::unique_ptr<Player> players[fighterCount] = {makePlayer(who[0], 0, streamSeed(seed, 1)),
                                                   makePlayer(who[1], 1, streamSeed(seed, 2))};
  InputFlags in[fighterCount];
  Watch watch[fighterCount];
  watch[0].lastBox = m.player1.rect;
  watch[1].lastBox = m.player2.rect;
  RoundResult result;
  // Enough to play the round again: pebbleclash-replay --map M --cpu 1:A --cpu 2:B --seed S.
  auto name = [&](int f) {
    return std::string(opponentName(who[f])) + " as fighter " + std::to_string(f + 1) + " against " +
           opponentName(who[1 - f]) + " on " + entry.name + " (" + result.replay + ")";
  };
  result.replay = "--map " + std::to_string(r.map) + " --cpu 1:" + opponentName(who[0]) + " --cpu 2:" +
                  opponentName(who[1]) + " --seed " + std::to_string(seed) + " --frames " + std::to_string(leagueRoundFrames);
  for (int frame = 1; frame <= leagueRoundFrames; ++frame) {
    step(m, in[0], in[1], draws);
    for (int f = 0; f < fighterCount; ++f)
      if (isCpu(who[f]) && watch[f].standsStuck(fighterOf(m, f), frame, stuckFrames))
        result.faults.push_back(name(f) + ": has not moved since frame " + std::to_string(watch[f].lastMoved));
    const bool down1 = m.player1.health <= 0, down2 = m.player2.health <= 0;
    if (down1 || down2) {
      result.frame = frame;
      if (down1 != down2) {
        const int loser = down1 ? 0 : 1;
        result.winner = (loser == 0) == (r.side == 0) ? 1 : 0;
      }
      for (int f = 0; f < fighterCount; ++f)
        if (isCpu(who[f]) && fighterOf(m, f).rect.y > canvasH) {
          ++result.hardFellOut;
          result.faults.push_back(name(f) + ": fell out in frame " + std::to_string(frame));
        }
      return result;
    }
    for (int f = 0; f < fighterCount; ++f) {
      const double start = who[f] == Opponent::Hard ? threadSeconds() : 0;
      in[f] = players[f]->decide(m);
      if (who[f] == Opponent::Hard) result.hardWorst = std::max(result.hardWorst, threadSeconds() - start);
      if (isCpu(who[f]) && watch[f].jitters(in[f], fighterOf(m, f).rect.x, frame))
        result.faults.push_back(name(f) + ": turns back and forth on the spot around frame " + std::to_string(frame));
    }
  }
  result.frame = leagueRoundFrames;
  return result;
}

}  // namespace

std::optional<Opponent> parseOpponent(std::string_view name) {
  for (Opponent o : {Opponent::Nothing, Opponent::Random, Opponent::Chaser, Opponent::HugLeft, Opponent::HugRight,
                     Opponent::Standoff, Opponent::Camper, Opponent::Human, Opponent::Easy, Opponent::Hard})
    if (name == opponentName(o)) return o;
  return std::nullopt;
}

const char* opponentName(Opponent o) {
  switch (o) {
    case Opponent::Nothing: return "nothing";
    case Opponent::Random: return "random";
    case Opponent::Chaser: return "chaser";
    case Opponent::HugLeft: return "hugleft";
    case Opponent::HugRight: return "hugright";
    case Opponent::Standoff: return "standoff";
    case Opponent::Camper: return "camper";
    case Opponent::Human: return "human";
    case Opponent::Easy: return "easy";
    case Opponent::Hard: return "hard";
  }
  return "?";
}

std::unique_ptr<Player> makePlayer(Opponent who, int fighter, uint64_t seed) {
  switch (who) {
    case Opponent::Nothing: return std::make_unique<Nothing>();
    case Opponent::Random: return std::make_unique<RandomKeys>(seed);
    case Opponent::Chaser: return std::make_unique<Chaser>(fighter);
    case Opponent::HugLeft: return std::make_unique<Hugger>(fighter, -1);
    case Opponent::HugRight: return std::make_unique<Hugger>(fighter, 1);
    case Opponent::Standoff: return std::make_unique<Standoff>(fighter);
    case Opponent::Camper: return std::make_unique<Camper>(fighter);
    case Opponent::Human: return std::make_unique<Human>(fighter, seed);
    case Opponent::Easy: return std::make_unique<Cpu>(fighter, CpuStrength::Easy, seed);
    case Opponent::Hard: return std::make_unique<Cpu>(fighter, CpuStrength::Hard, seed);
  }
  return nullptr;
}

uint64_t leagueSeed(int pairing, int map, int side, int round) {
  return streamSeed(uint64_t(pairing) << 48 | uint64_t(map) << 40 | uint64_t(side) << 32 | uint64_t(round), 7) >> 16;
}

int runLeague(int rounds, const Assets& assets, std::ostream& out, int threads) {
  const MatchPictures pictures = matchPictures(assets);
  std::vector<std::shared_ptr<const Stage>> stages;
  PictureCache cache;
  for (int map = 0; map < int(catalogue().size()); ++map) {
    ThemeSlots theme;
    resolveTheme(map, theme, cache);
    const MapEntry& e = catalogue()[size_t(map)];
    stages.push_back(makeStage(*e.grid, theme, e.gravity, {assets.characters[0], assets.characters[1]}, pictures));
  }
  std::vector<Round> all;
  for (int p = 0; p < pairingCount; ++p)
    for (int map = 0; map < int(stages.size()); ++map)
      for (int side = 0; side < fighterCount; ++side)
        for (int r = 0; r < rounds; ++r) all.push_back({p, map, side, r});
  std::vector<RoundResult> results(all.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < all.size();) {
      try {
        results[i] = playRound(all[i], stages[size_t(all[i].map)]);
      } catch (const std::exception& e) {
        results[i].faults.push_back(std::string("round threw: ") + e.what());
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  char line[256];
  std::snprintf(line, sizeof line, "%-18s %6s %5s %6s %5s %7s %10s  %-20s %s\n", "pairing", "rounds", "wins", "losses",
                "draws", "won", "mean win", "target", "");
  out << line;
  int faults = 0, hardFell = 0;
  std::vector<std::string> faultLines, missLines;
  for (int p = 0; p < pairingCount; ++p) {
    int n = 0, wins = 0, losses = 0, draws = 0, winFrames = 0;
    std::vector<int> winsByMap(stages.size(), 0), roundsByMap(stages.size(), 0);
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].pairing != p) continue;
      const RoundResult& r = results[i];
      ++n;
      ++roundsByMap[size_t(all[i].map)];
      if (r.winner == 0) {
        ++wins;
        winFrames += r.frame;
        ++winsByMap[size_t(all[i].map)];
      } else if (r.winner == 1) {
        ++losses;
      } else {
        ++draws;
      }
      hardFell += r.hardFellOut;
      for (const std::string& f : r.faults) faultLines.push_back(f);
      // Where every round should be won, the ones that were not, to play again alone.
      if (pairings[p].target.leastWinPercent >= 100 && r.winner != 0)
        missLines.push_back(std::string(opponentName(pairings[p].a)) + " did not beat " + opponentName(pairings[p].b) +
                            ": " + r.replay);
      faults += int(r.faults.size()) - r.hardFellOut;
    }
    const Pairing& pr = pairings[p];
    const double won = n ? 100.0 * wins / n : 0, decided = n ? 100.0 * (wins + losses) / n : 0;
    const double meanWin = wins ? double(winFrames) / wins / framesPerSecond : 0;
    bool ok = true;
    if (pr.target.leastWinPercent >= 0 && won < pr.target.leastWinPercent) ok = false;
    if (pr.target.mostWinPercent >= 0 && won > pr.target.mostWinPercent) ok = false;
    if (pr.target.meanWinUnder >= 0 && !(wins && meanWin < pr.target.meanWinUnder)) ok = false;
    if (pr.target.leastDecidedPercent >= 0 && decided < pr.target.leastDecidedPercent) ok = false;
    const std::string label = std::string(opponentName(pr.a)) + " vs " + opponentName(pr.b);
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f s", meanWin);
    std::snprintf(line, sizeof line, "%-18s %6d %5d %6d %5d %6.1f%% %10s  %-20s %s\n", label.c_str(), n, wins, losses,
                  draws, won, wins ? mean : "-", pr.target.text, ok ? "ok" : "MISSED");
    out << line;
    if (pr.target.leastDecidedPercent >= 0) {
      std::snprintf(line, sizeof line, "%-18s a winner inside 60 s in %.1f %% of rounds\n", "", decided);
      out << line;
    }
    std::string byMap = "                   by map:";
    for (size_t m = 0; m < stages.size(); ++m)
      byMap += " " + std::string(catalogue()[m].name) + " " + std::to_string(winsByMap[m]) + "/" +
               std::to_string(roundsByMap[m]);
    out << byMap << '\n';
  }
  // What a hard fighter's decisions cost, from one play of every round: its worst frame on
  // each map against anyone, in its own thread's CPU time (other rounds share the cores).
  std::string worst = "hard's worst frame, thread CPU:";
  for (size_t map = 0; map < stages.size(); ++map) {
    double w = 0;
    int against = 0;
    for (size_t i = 0; i < all.size(); ++i)
      if (size_t(all[i].map) == map && results[i].hardWorst > w) {
        w = results[i].hardWorst;
        against = all[i].pairing;
      }
    char ms[96];
    std::snprintf(ms, sizeof ms, " %s %.2f ms (vs %s)", catalogue()[map].name, w * 1e3,
                  opponentName(pairings[against].a == Opponent::Hard ? pairings[against].b : pairings[against].a));
    worst += ms;
  }
  out << worst << " (target 2 ms)\n";
  std::snprintf(line, sizeof line, "CPU fighters that fell out: %d (target 0)\n", hardFell);
  out << line;
  std::snprintf(line, sizeof line, "CPU fighters stuck (2 s) or jittering in place, and rounds that failed: %d\n", faults);
  out << line;
  for (const std::string& f : faultLines) out << "  " << f << '\n';
  for (const std::string& m : missLines) out << "  " << m << '\n';
  return faults + hardFell;
}
