// Two Links joined by a simulated path with a clock of its own, for the tests and for the
// replay tool without a lobby: each message is held for a delay with jitter, and, as the
// faults ask, stalled with all behind it (a lost segment resent), duplicated, reordered or
// lost. Deterministic for a seed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "gfx/random.h"
#include "online/link.h"

struct LinkFaults {
  int delayMs = 0, jitterMs = 0;  // each message takes delay ± jitter, one way
  int stallPct = 0;               // chance a message and all behind it wait stallMs longer
  int stallMs = 200;
  // What a WebSocket never does, for transports to come.
  int duplicatePct = 0, reorderPct = 0, lossPct = 0;
};

class SimulatedPath {
 public:
  SimulatedPath(const LinkFaults& faults, uint64_t seed);
  ~SimulatedPath();
  SimulatedPath(const SimulatedPath&) = delete;
  SimulatedPath& operator=(const SimulatedPath&) = delete;

  // The two ends; what one sends the other polls. Each starts with Opened.
  Link& end(int side);
  // The path's clock, in ms; never goes back.
  void setTime(double ms);
  double time() const { return now_; }
  // When the next message in flight arrives, or a huge value for none.
  double nextArrival() const;

 private:
  class End;
  struct InFlight {
    double at;
    uint64_t order;
    LinkEvent event;
  };
  void send(int from, LinkEvent event);
  std::vector<LinkEvent> take(int side);

  LinkFaults faults_;
  SeededRandom random_;
  double now_ = 0;
  uint64_t order_ = 0;
  std::array<std::deque<InFlight>, 2> toward_;  // toward_[i]: on its way to end i
  std::array<double, 2> lastAt_{0, 0};          // the latest arrival in order, per direction
  std::array<std::unique_ptr<End>, 2> ends_;
};
