// The online code's one view of the network: a WebSocket to the lobby, carrying text lines
// for the lobby's control talk and binary messages relayed to and from the other player.
// The desktop's client (net/), the page's WebSocket (web/) and the tests' simulated link
// stand behind it; the session and the screens never see a socket.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LinkEvent {
  // Opened once the WebSocket handshake is done; Closed once, last, with a reason to show
  // ("" for a close the other end asked for cleanly).
  enum class Kind { Opened, Text, Binary, Closed };
  Kind kind = Kind::Opened;
  std::string text;            // Text: one control line; Closed: the reason
  std::vector<uint8_t> bytes;  // Binary: one game message
};

class Link {
 public:
  virtual ~Link() = default;
  // Queued, never blocking: a link still connecting sends once it is open.
  virtual void sendText(std::string_view line) = 0;
  virtual void sendBinary(std::span<const uint8_t> message) = 0;
  // Everything that arrived since the last call, in order. Called once per frame.
  virtual std::vector<LinkEvent> poll() = 0;
  // Ends the connection; poll gives Closed afterwards.
  virtual void close() = 0;
};
