#include "tools/replay/league.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "arena/catalogue.h"
#include "cpu/cpu.h"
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
};
constexpr int pairingCount = int(std::size(pairings));
constexpr int stuckFrames = 5 * framesPerSecond;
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
};

struct Round {
  int pairing, map, side, round;
};

// What the league holds against a CPU fighter: standing stuck for 5 s while the foe is up,
// and jittering in place.
struct Watch {
  int lastMoved = 0;
  PixelRect lastBox;
  bool stuck = false, jittered = false;
  int lastDir = 0;
  std::vector<std::pair<int, int>> turns;  // frame and x of each turn round, the last second's

  // Notes the fighter's box after a frame's updates; true the first time it has stood still
  // for too long.
  bool standsStuck(const Fighter& me, int frame) {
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
      if (isCpu(who[f]) && watch[f].standsStuck(fighterOf(m, f), frame))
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
      in[f] = players[f]->decide(m);
      if (isCpu(who[f]) && watch[f].jitters(in[f], fighterOf(m, f).rect.x, frame))
        result.faults.push_back(name(f) + ": turns back and forth on the spot around frame " + std::to_string(frame));
    }
  }
  result.frame = leagueRoundFrames;
  return result;
}

}  // namespace

std::optional<Opponent> parseOpponent(std::string_view name) {
  for (Opponent o : {Opponent::Nothing, Opponent::Random, Opponent::Chaser, Opponent::Easy, Opponent::Hard})
    if (name == opponentName(o)) return o;
  return std::nullopt;
}

const char* opponentName(Opponent o) {
  switch (o) {
    case Opponent::Nothing: return "nothing";
    case Opponent::Random: return "random";
    case Opponent::Chaser: return "chaser";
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
  std::snprintf(line, sizeof line, "CPU fighters that fell out: %d (target 0)\n", hardFell);
  out << line;
  std::snprintf(line, sizeof line, "CPU fighters stuck for 5 s or jittering in place, and rounds that failed: %d\n", faults);
  out << line;
  for (const std::string& f : faultLines) out << "  " << f << '\n';
  for (const std::string& m : missLines) out << "  " << m << '\n';
  return faults + hardFell;
}
