#include <cctype>
#include <charconv>

#include "net/ws_link.h"

std::optional<LobbyAddress> parseLobbyUrl(std::string_view url, std::string& error) {
  LobbyAddress where;
  std::string_view rest;
  if (url.substr(0, 5) == "ws://") {
    rest = url.substr(5);
  } else if (url.substr(0, 6) == "wss://") {
    where.secure = true;
    rest = url.substr(6);
  } else {
    error = "a lobby's address starts with ws:// or wss://";
    return std::nullopt;
  }
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos) where.target = std::string(rest.substr(slash));
  std::string_view port;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) {
      error = "an IPv6 address needs its closing ]";
      return std::nullopt;
    }
    where.host = std::string(authority.substr(1, close - 1));
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') {
        error = "expected :PORT after the ]";
        return std::nullopt;
      }
      port = after.substr(1);
      if (port.empty()) {
        error = "no port after the colon";
        return std::nullopt;
      }
    }
  } else {
    const size_t colon = authority.find(':');
    where.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) {
        error = "no port after the colon";
        return std::nullopt;
      }
    }
  }
  if (where.host.empty()) {
    error = "no host";
    return std::nullopt;
  }
  for (char c : where.host)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '_')) {
      error = "the host has a character no host name has";
      return std::nullopt;
    }
  if (!port.empty()) {
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (ec != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535) {
      error = "\"" + std::string(port) + "\" is not a port";
      return std::nullopt;
    }
    where.port = std::to_string(number);
  } else {
    where.port = where.secure ? "443" : "80";
  }
  for (char c : where.target)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      error = "the path has a space or a control character";
      return std::nullopt;
    }
  return where;
}
