#include "online/simulated_link.h"

#include <algorithm>
#include <limits>

class SimulatedPath::End : public Link {
 public:
  End(SimulatedPath& path, int side) : path_(path), side_(side) {}
  void sendText(std::string_view line) override {
    if (!closed_) path_.send(side_, {LinkEvent::Kind::Text, std::string(line), {}});
  }
  void sendBinary(std::span<const uint8_t> message) override {
    if (!closed_) path_.send(side_, {LinkEvent::Kind::Binary, {}, {message.begin(), message.end()}});
  }
  std::vector<LinkEvent> poll() override {
    std::vector<LinkEvent> out;
    if (!opened_) {
      opened_ = true;
      out.push_back({LinkEvent::Kind::Opened, {}, {}});
    }
    if (closedHere_) return out;
    for (LinkEvent& e : path_.take(side_)) {
      out.push_back(std::move(e));
      if (out.back().kind == LinkEvent::Kind::Closed) {
        closedHere_ = closed_ = true;
        break;
      }
    }
    if (closed_ && !closedHere_) {
      closedHere_ = true;
      out.push_back({LinkEvent::Kind::Closed, {}, {}});
    }
    return out;
  }
  void close() override {
    if (closed_) return;
    path_.send(side_, {LinkEvent::Kind::Closed, {}, {}});
    closed_ = true;
  }

 private:
  SimulatedPath& path_;
  int side_;
  bool opened_ = false, closed_ = false, closedHere_ = false;
};

SimulatedPath::SimulatedPath(const LinkFaults& faults, uint64_t seed) : faults_(faults), random_(seed) {
  ends_[0] = std::make_unique<End>(*this, 0);
  ends_[1] = std::make_unique<End>(*this, 1);
}

SimulatedPath::~SimulatedPath() = default;

Link& SimulatedPath::end(int side) { return *ends_[size_t(side)]; }

void SimulatedPath::setTime(double ms) { now_ = std::max(now_, ms); }

double SimulatedPath::nextArrival() const {
  double next = std::numeric_limits<double>::max();
  for (const auto& q : toward_)
    for (const InFlight& m : q) next = std::min(next, m.at);
  return next;
}

void SimulatedPath::send(int from, LinkEvent event) {
  const int to = 1 - from;
  const bool closing = event.kind == LinkEvent::Kind::Closed;
  if (!closing && random_.percent(faults_.lossPct)) return;
  double at = now_ + faults_.delayMs + random_.uniform(-faults_.jitterMs, faults_.jitterMs);
  const bool reordered = !closing && random_.percent(faults_.reorderPct);
  if (!reordered) {
    // In order, as a stream keeps it; a stall holds this one and everything behind it.
    at = std::max(at, lastAt_[size_t(from)]);
    if (random_.percent(faults_.stallPct)) at += faults_.stallMs;
    lastAt_[size_t(from)] = at;
  }
  auto& q = toward_[size_t(to)];
  const bool twice = !closing && random_.percent(faults_.duplicatePct);
  q.push_back({at, order_++, event});
  if (twice) q.push_back({at, order_++, std::move(event)});
}

std::vector<LinkEvent> SimulatedPath::take(int side) {
  auto& q = toward_[size_t(side)];
  std::vector<InFlight> due;
  for (auto it = q.begin(); it != q.end();)
    if (it->at <= now_) {
      due.push_back(std::move(*it));
      it = q.erase(it);
    } else {
      ++it;
    }
  std::stable_sort(due.begin(), due.end(),
                   [](const InFlight& a, const InFlight& b) { return a.at < b.at || (a.at == b.at && a.order < b.order); });
  std::vector<LinkEvent> out;
  for (InFlight& m : due) out.push_back(std::move(m.event));
  return out;
}
