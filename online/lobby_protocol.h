// The lobby's control talk, shared by the lobby server, the desktop client, the page's
// bridge and the tests: one ASCII line per WebSocket text frame, words split by one space.
// Game messages are binary frames that the lobby relays untouched once a room is paired.
//
//   client -> lobby   "HOST <lobbyVersion>"          open a room
//                     "JOIN <CODE> <lobbyVersion>"   enter one
//   lobby -> client   "ROOM <CODE>"                  to the host: the room is open
//                     "PAIRED"                       to both: relaying starts
//                     "PEER-LEFT"                    the other player left or vanished
//                     "ERROR <reason>"               then the lobby closes the socket
//   reasons: NO-ROOM (no such code), FULL (two are in already), VERSION (another lobby
//   version), LIMIT (too many wrong codes, or too many messages), BAD (malformed),
//   EXPIRED (the room sat idle too long).
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr int lobbyVersion = 1;

// Room codes: six characters from an alphabet without look-alikes (no 0/O, no 1/I/L).
inline constexpr std::string_view roomCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr int roomCodeLength = 6;

// Sizes the lobby enforces and peers respect.
inline constexpr size_t maxGameMessageBytes = 512;
inline constexpr size_t maxControlBytes = 4096;
inline constexpr int maxMessagesPerSecond = 240;
inline constexpr int maxBurstMessages = 2 * maxMessagesPerSecond;  // at once, after a stall

inline constexpr int defaultLobbyPort = 7420;

// Whether a word is a well-formed room code (upper case, from the alphabet).
constexpr bool validRoomCode(std::string_view code) {
  if (code.size() != size_t(roomCodeLength)) return false;
  for (char c : code)
    if (roomCodeAlphabet.find(c) == std::string_view::npos) return false;
  return true;
}

// Whether a word is a lobby's address a player may give: ws:// or wss://, a host, at most
// maxLobbyUrlBytes of printable ASCII with no space or quote, so it is shown and stored as
// given and never read as anything else.
inline constexpr size_t maxLobbyUrlBytes = 256;
constexpr bool validLobbyUrl(std::string_view url) {
  if (url.empty() || url.size() > maxLobbyUrlBytes) return false;
  for (char c : url)
    if (c <= ' ' || c > '~' || c == '"' || c == '\'' || c == '\\') return false;
  for (std::string_view scheme : {std::string_view("ws://"), std::string_view("wss://")})
    if (url.substr(0, scheme.size()) == scheme)
      return url.size() > scheme.size() && url[scheme.size()] != '/' && url[scheme.size()] != ':';
  return false;
}
