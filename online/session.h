// The rollback session of an online match: both fighters' flags frame by frame, the remote
// fighter's predicted by repeating its last ones, saved copies of the match to go back to
// when the real flags turn out different, and the talk with the peer that keeps the two
// sides in step. The online match screen, the page and the replay tool's --online drive
// it; it never sees a socket or a clock of its own.
//
// Driving it, once per display frame (60 a second):
//   for each message from the peer:  session.receive(message, nowMs);
//   if (session.beginTick(localFlags, nowMs)) {   // a new frame has begun
//     drawMatch(session.match(), canvas);         // the newest frame, before its updates
//     session.endTick();                          // its updates
//   }                                             // else: held or waiting, keep the picture
//   for (const MatchEvent& e : session.takeSounds()) play(e);
//   for (const PeerMessage& m : session.takeOutgoing()) link.sendBinary(encode(m));
// tick() is beginTick and endTick together, for whoever does not draw. Frames count from 1,
// as traces do; the local flags given to beginTick for frame n act in frame n + inputDelay.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/random.h"
#include "match/match.h"
#include "online/wire.h"

struct SessionConfig {
  int localFighter = 0;  // 0 for the host, who plays fighter 1; 1 for the joiner
  int inputDelay = 2;    // frames from a local press to the frame it acts in (at least 1)
  int maxRollback = 8;   // frames predicted at most: one further ahead of the peer waits
  int checksumPeriod = 30;  // confirmed frames between checksums
  int lastFrame = 0;     // the session ends once both sides confirmed it; 0 for no end
  int pingPeriodMs = 1000;
};

// No new flags for longer than this, with flags every frame when all is well, is a stall.
inline constexpr double stallQuietMs = 100;

struct SessionStats {
  int framesStepped = 0;  // frames begun for the first time
  int framesRedone = 0;   // frames stepped again by rollbacks
  int rollbacks = 0;
  int longestRollback = 0;  // frames
  int holds = 0;            // frames held to let the peer catch up
  int caughtUp = 0;         // frames stepped beside a tick's own, owed from a wait
  int waits = 0;            // ticks waiting for the peer's flags, more than maxRollback ahead
  int longestWait = 0;      // ticks in a row
  // The longest wait in which the peer's flags never stopped coming for longer than
  // stallQuietMs: waits that no stall explains, in either direction (the peer stops
  // stepping, and so sending new flags, when this side's flags are held up).
  int longestWaitHeard = 0;
  int dropped = 0;          // messages refused: out of the window or making no sense
  int checksumsMatched = 0;
};

// What went wrong when the checksums parted, with all it takes to play the match again.
struct Desync {
  int frame = 0;
  uint64_t local = 0, remote = 0;  // this side's checksum and the peer's
};

enum class SessionState { Running, OutOfSync, Ended };

// The power-up draws of an online match: the seed's stream 0, as the replay tool's --seed.
inline SeededRandom powerupRandom(uint64_t seed) { return SeededRandom(streamSeed(seed, 0)); }

class Session {
 public:
  // `start` and `random` as newMatch left them, built from powerupRandom(seed).
  Session(const SessionConfig& config, Match start, SeededRandom random);

  // A message from the peer. One outside the window or that makes no sense is dropped and
  // counted, never trusted. Hello, Choice, Start and Rematch belong to the screens and are
  // ignored here.
  void receive(const PeerMessage& message, double nowMs);

  // Begins the next frame unless the session holds (the peer runs behind), waits (the peer's
  // flags are more than maxRollback frames behind), is over, or has reached lastFrame.
  // Rolls back first where the peer's flags turned out different from the prediction, and
  // after a wait steps one owed frame whole (not drawn, its sounds played) before it.
  bool beginTick(const InputFlags& local, double nowMs);
  // The updates of the frame beginTick began; nothing when none was begun.
  void endTick();
  bool tick(const InputFlags& local, double nowMs) {
    const bool begun = beginTick(local, nowMs);
    endTick();
    return begun;
  }

  // The newest frame: between beginTick and endTick, the world before its updates.
  const Match& match() const { return match_; }
  const SeededRandom& random() const { return random_; }
  // The effects to play now: each frame's events once, and after a rollback only those the
  // redone frames have that were not played for them before.
  std::vector<MatchEvent> takeSounds();
  std::vector<PeerMessage> takeOutgoing();
  // Frames confirmed since the last call, in order: both fighters' flags known and the
  // state after them final. stateAfter gives each, until maxRollback more frames are begun.
  std::vector<int> takeConfirmed();
  const Match& stateAfter(int frame) const;
  const SeededRandom& randomAfter(int frame) const;

  SessionState state() const { return state_; }
  const std::optional<Desync>& desync() const { return desync_; }
  bool peerLeft() const { return peerLeft_; }
  int frame() const { return frame_; }
  int confirmedFrame() const { return confirmed_; }
  // Both fighters' flags of frames 1 to confirmedFrame(); [0] is frame 1.
  std::vector<InputFlags> confirmedFlags(int fighter) const;
  // Smoothed round trip, 0 until the first answer.
  double rttMs() const { return rtt_; }
  // When the peer was last heard from, for "CONNECTION LOST".
  double lastHeardMs() const { return lastHeard_; }
  const SessionStats& stats() const { return stats_; }
  const SessionConfig& config() const { return config_; }

 private:
  struct Saved {
    int frame = -1;
    Match match;
    SeededRandom random;
    FrameEvents played;  // the effects already played for this frame
  };
  Saved& slot(int frame) { return ring_[size_t(frame) % ring_.size()]; }
  const Saved& slot(int frame) const { return ring_[size_t(frame) % ring_.size()]; }
  InputFlags remoteFor(int frame) const;
  void startFrame(const InputFlags& local);
  void endFrameAndSave(int frame, bool redo);
  void rollBack();
  void settle();
  void sendInputs();
  int remote() const { return 1 - config_.localFighter; }

  SessionConfig config_;
  Match match_;
  SeededRandom random_;
  std::vector<Saved> ring_;
  // Flags by frame, [0] unused; predicted_ holds the remote flags each frame was stepped with.
  std::vector<InputFlags> local_, remote_, predicted_;
  int frame_ = 0;         // frames begun
  bool begun_ = false;    // beginTick began frame_ and endTick has not ended it
  int remoteKnown_ = 0;   // the peer's flags of frames 1 to this are here
  int localAcked_ = 0;    // the peer holds this side's flags of frames 1 to this
  int confirmed_ = 0;
  int redoFrom_ = 0;      // the first frame stepped with a wrong prediction, 0 for none
  int remoteFrame_ = 0;   // the peer's newest frame, as it last said
  std::vector<int> newlyConfirmed_;
  std::vector<MatchEvent> sounds_;
  std::vector<PeerMessage> outgoing_;
  SessionState state_ = SessionState::Running;
  std::optional<Desync> desync_;
  bool peerLeft_ = false;
  // Checksums of confirmed frames waiting for the other side's.
  std::vector<std::pair<uint32_t, uint64_t>> localSums_, remoteSums_;
  // The closing handshake.
  bool byeSent_ = false, byeHeard_ = false;
  // Round trips and the frame advantage.
  double rtt_ = 0, lastHeard_ = 0, lastPingMs_ = -1e18;
  bool haveRtt_ = false;
  std::array<double, 16> rttSamples_{};
  size_t rttSampleCount_ = 0;
  // The peer's clock as its last messages gave it, and when each was heard.
  struct HeardClock {
    double heardMs = -1e18;
    int clock = 0;
  };
  std::array<HeardClock, 64> clocks_{};
  size_t clockCount_ = 0;
  uint32_t pingId_ = 0;
  std::vector<std::pair<uint32_t, double>> pings_;
  double leastAhead_ = 0;
  int advantageSamples_ = 0, sinceHold_ = 0, waitRun_ = 0, behind_ = 0;
  double waitQuiet_ = 0, lastFlagsAt_ = 0;
  SessionStats stats_;
};
