// The replay tool's side of an online match: hosts or joins a room through the lobby on a
// Link, greets the peer, plays through the rollback session at the pace it is ticked, and
// prints the trace of the confirmed frames as an offline run prints its frames.
// pebbleclash-replay --online runs one on the desktop's WebSocket; the tests run two on
// simulated links.
//
// The talk, after the lobby paired the two: each sends Hello and its Choice (ready); the
// host, once it has the joiner's Hello and a ready Choice, sends Start with the seed, its
// map and both skins, and both begin the match; after frame F is confirmed on both, each
// sends Bye F and ends once it has the other's.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "online/link.h"
#include "online/session.h"
#include "run/assets.h"
#include "tools/replay/replay.h"

// Anything that ends an online run early: one line for the player, status 1.
struct OnlineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OnlinePeer {
 public:
  // `roomOut` gets "room CODE" (the host's only, flushed); `out` gets the trace.
  OnlinePeer(const ReplayOptions& options, const Assets& assets, Link& link, std::ostream& out, std::ostream& roomOut);
  ~OnlinePeer();

  // One display frame at `nowMs`. False once the match is over, its trace written and the
  // link closed; throws OnlineError on any failure (and writes an out-of-sync report to
  // --record's file first).
  bool tick(double nowMs);

  const Session* session() const { return session_.get(); }
  uint64_t seed() const { return seed_; }
  // The match so far as a replay script: seed, then both fighters' confirmed flags.
  std::string script() const;
  // One line on how the session went, for --stats: frames stepped a second, rollbacks,
  // holds and waits, the round trip.
  std::string statsLine() const;

 private:
  enum class Phase { Connecting, Lobby, Greeting, Playing, Done };
  void lobbyLine(const std::string& line);
  void peerMessage(const PeerMessage& m, double nowMs);
  void begin(const Start& start);
  void printConfirmed();
  bool finished() const;
  void finish();
  void send(const PeerMessage& m);

  const ReplayOptions& options_;
  const Assets& assets_;
  Link& link_;
  std::ostream& out_;
  std::ostream& roomOut_;
  int fighter_ = 0;  // this side's fighter
  Phase phase_ = Phase::Connecting;
  std::optional<Hello> peerHello_;
  bool peerReady_ = false;
  int peerSkin_ = 0;
  uint64_t seed_ = 0;
  int map_ = 0, skins_[2] = {0, 0};
  std::unique_ptr<Session> session_;
  std::unique_ptr<Player> cpu_;
  InputFlags localFlags_;
  double lastHeard_ = -1, playStart_ = -1, lastStep_ = 0;
  uint64_t rules_ = 0;
};
