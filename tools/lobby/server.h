// The lobby server: pairs two players by room code and relays their game messages, on one
// thread. Called by pebbleclash-lobby's main (tools/lobby/main.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/lobby/guards.h"

struct LobbyOptions {
  std::string address = "127.0.0.1";
  uint16_t port = uint16_t(defaultLobbyPort);
  // A room with no game message for idleExpiry is closed, and one whose host waited
  // unpairedExpiry for a friend.
  std::chrono::milliseconds idleExpiry = std::chrono::minutes(10);
  std::chrono::milliseconds unpairedExpiry = std::chrono::minutes(30);
  std::optional<Faults> faults;
  // Connections from this address are a reverse proxy's: the client is the last address
  // its X-Forwarded-For names.
  std::string trustProxy;
  bool help = false;
};

struct LobbyUsageError {
  std::string message;
};
// Throws LobbyUsageError.
LobbyOptions parseLobbyArguments(const std::vector<std::string>& args);
extern const char* const lobbyUsage;

// Listens, calls `listening` with the bound address ("ADDR:PORT") once it accepts, and
// serves until SIGTERM or SIGINT; room events go to `log`, one line each. Returns the exit
// status.
int runLobby(const LobbyOptions& options, const std::function<void(const std::string&)>& listening,
             std::ostream& log);
