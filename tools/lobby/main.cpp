// pebbleclash-lobby: pairs two players by room code and relays their game messages over
// WebSocket, for online matches.
//   pebbleclash-lobby [--listen ADDR:PORT] [--faults DELAY_MS:JITTER_MS:STALL_PCT]
//                     [--idle-expiry SECONDS] [--unpaired-expiry SECONDS] [--trust-proxy ADDR]
#include <cstdio>
#include <iostream>

#include "tools/lobby/server.h"

int main(int argc, char** argv) {
  LobbyOptions options;
  try {
    options = parseLobbyArguments(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const LobbyUsageError& e) {
    std::fprintf(stderr, "pebbleclash-lobby: %s\n%s", e.message.c_str(), lobbyUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(lobbyUsage, stdout);
    return 0;
  }
  return runLobby(
      options,
      [](const std::string& where) {
        std::printf("listening on ws://%s\n", where.c_str());
        std::fflush(stdout);
      },
      std::cerr);
}
