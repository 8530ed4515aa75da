// The desktop's Link: a WebSocket to a lobby, ws:// or wss://, with its own I/O thread so
// that the caller's frame never waits on the network. Called by the game's online screens
// and the replay tool's online peer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "online/link.h"

struct LobbyAddress {
  bool secure = false;     // wss://
  std::string host;        // a name, an IPv4 address, or an IPv6 one without its brackets
  std::string port;        // 80 for ws://, 443 for wss:// when the address gives none
  std::string target = "/";
};
// Reads ws://HOST[:PORT][/PATH] or wss://...; nullopt, with `error` saying why, for
// anything else.
std::optional<LobbyAddress> parseLobbyUrl(std::string_view url, std::string& error);

// Starts connecting at once and returns without waiting. The link gives Opened once the
// WebSocket is up, or Closed with one line on what went wrong: a bad address, a lobby that
// cannot be reached, a certificate that is not valid for the host, a server that is no
// lobby. A wss:// lobby's certificate and host name are checked against the system's
// certificate store (or SSL_CERT_FILE / SSL_CERT_DIR where set). Destroying the link sends
// what is queued and closes it, waiting at most a second.
std::unique_ptr<Link> connectLink(const std::string& url);
