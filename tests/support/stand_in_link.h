// A lobby and a friend played by the test: what the screens send through their Link is
// written down, and what the test queues arrives at the next poll. Also a Link that lends
// one end of a simulated path to a screen that wants to own its link.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/link.h"
#include "online/wire.h"
#include "screens/online.h"

struct LinkLog {
  int connects = 0;
  std::string url;
  std::vector<std::string> texts;        // control lines sent, in order
  std::vector<PeerMessage> messages;     // game messages sent, decoded
  bool closed = false;
  std::deque<LinkEvent> incoming;        // what the next poll gives
  bool refuse = false;                   // connect gives no link at all

  void opened() { incoming.push_back({LinkEvent::Kind::Opened, "", {}}); }
  void text(const std::string& line) { incoming.push_back({LinkEvent::Kind::Text, line, {}}); }
  void message(const PeerMessage& m) { incoming.push_back({LinkEvent::Kind::Binary, "", encode(m)}); }
  void closedWith(const std::string& reason) { incoming.push_back({LinkEvent::Kind::Closed, reason, {}}); }
  // The newest message of a kind that was sent, if any.
  template <typename T>
  std::optional<T> last() const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (const T* m = std::get_if<T>(&*it)) return *m;
    return std::nullopt;
  }
};

class StandInLink : public Link {
 public:
  explicit StandInLink(std::shared_ptr<LinkLog> log) : log_(std::move(log)) {}
  void sendText(std::string_view line) override { log_->texts.emplace_back(line); }
  void sendBinary(std::span<const uint8_t> bytes) override {
    if (std::optional<PeerMessage> m = decode(bytes)) log_->messages.push_back(*m);
  }
  std::vector<LinkEvent> poll() override {
    std::vector<LinkEvent> out(log_->incoming.begin(), log_->incoming.end());
    log_->incoming.clear();
    return out;
  }
  void close() override { log_->closed = true; }

 private:
  std::shared_ptr<LinkLog> log_;
};

// The access the screens get in these tests: a lobby at a made-up address, reached through
// stand-in links that all write to one log, and the lines a desktop would print.
struct StandInAccess {
  std::shared_ptr<LinkLog> log = std::make_shared<LinkLog>();
  std::vector<std::string> reported;
  OnlineAccess access;

  explicit StandInAccess(std::string lobby = "ws://127.0.0.1:7420") {
    access.lobby = std::move(lobby);
    access.connect = [this](const std::string& url) -> std::unique_ptr<Link> {
      ++log->connects;
      log->url = url;
      if (log->refuse) return nullptr;
      return std::make_unique<StandInLink>(log);
    };
    access.report = [this](const std::string& line) { reported.push_back(line); };
  }
};

// One end of a path the test owns, lent to a screen.
class LentLink : public Link {
 public:
  explicit LentLink(Link& end) : end_(end) {}
  void sendText(std::string_view line) override { end_.sendText(line); }
  void sendBinary(std::span<const uint8_t> bytes) override { end_.sendBinary(bytes); }
  std::vector<LinkEvent> poll() override { return end_.poll(); }
  void close() override { end_.close(); }

 private:
  Link& end_;
};
