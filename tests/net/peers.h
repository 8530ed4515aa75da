// Players for the lobby's and the link's tests: a Link with a bounded wait for its next
// event, and a pair of them in one room.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "net/ws_link.h"
#include "online/lobby_protocol.h"

struct Peer {
  std::unique_ptr<Link> link;
  std::vector<LinkEvent> pending;
  size_t at = 0;

  explicit Peer(const std::string& url) : link(connectLink(url)) {}

  // The next event but Opened; a Closed "(nothing for 10 s)" when none comes, so a lobby
  // that says nothing fails the test rather than hanging it.
  LinkEvent next(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      while (at < pending.size()) {
        LinkEvent e = std::move(pending[at++]);
        if (e.kind != LinkEvent::Kind::Opened) return e;
      }
      pending = link->poll();
      at = 0;
      if (!pending.empty()) continue;
      if (std::chrono::steady_clock::now() >= end) return {LinkEvent::Kind::Closed, "(nothing for 10 s)", {}};
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The next control line, or "closed: REASON".
  std::string line() {
    const LinkEvent e = next();
    if (e.kind == LinkEvent::Kind::Text) return e.text;
    if (e.kind == LinkEvent::Kind::Closed) return "closed: " + e.text;
    return "(a game message)";
  }
  std::string message() {
    const LinkEvent e = next();
    if (e.kind == LinkEvent::Kind::Binary) return std::string(e.bytes.begin(), e.bytes.end());
    if (e.kind == LinkEvent::Kind::Text) return "(line) " + e.text;
    return "closed: " + e.text;
  }
  void send(const std::string& bytes) {
    link->sendBinary(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  // Opens a room; its code, or "" (with the failure recorded).
  std::string host() {
    link->sendText("HOST " + std::to_string(lobbyVersion));
    const std::string room = line();
    EXPECT_EQ(room.substr(0, 5), "ROOM ") << room;
    return room.size() > 5 ? room.substr(5) : "";
  }
  void join(const std::string& code) { link->sendText("JOIN " + code + " " + std::to_string(lobbyVersion)); }
};

struct Pair {
  Peer host, guest;
  std::string code;
  explicit Pair(const std::string& url) : host(url), guest(url) {
    code = host.host();
    guest.join(code);
    EXPECT_EQ(guest.line(), "PAIRED");
    EXPECT_EQ(host.line(), "PAIRED");
  }
  // A message each way arrives as it was sent.
  void relays(const std::string& tag) {
    host.send("to guest " + tag);
    guest.send("to host " + tag);
    EXPECT_EQ(guest.message(), "to guest " + tag);
    EXPECT_EQ(host.message(), "to host " + tag);
  }
  // The guest queues 50 messages and ends at once: the host gets all of them, then
  // PEER-LEFT, and its own close() ends with Closed "".
  void guestsLastWordsArrive() {
    for (int i = 0; i < 50; ++i) guest.send("last words " + std::to_string(i));
    guest.link.reset();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(host.message(), "last words " + std::to_string(i));
    EXPECT_EQ(host.line(), "PEER-LEFT");
    host.link->close();
    const LinkEvent e = host.next();
    EXPECT_EQ(e.kind, LinkEvent::Kind::Closed);
    EXPECT_EQ(e.text, "");
  }
};
