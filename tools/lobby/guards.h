// The lobby's small pure rules, kept apart from its sockets so tests drive them with a
// clock of their own: room codes, the message-rate schedule, the wrong-code limit, the faults.
// Called by the lobby server (tools/lobby/server.cpp) and the lobby's tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

#include "online/lobby_protocol.h"

using LobbyClock = std::chrono::steady_clock;

// A room code from the system's secure random source (getrandom), so that no code can be
// guessed from the ones handed out before it.
std::string drawRoomCode();

// Whether a client keeps to maxMessagesPerSecond. The lobby sees when messages arrive, not
// when they were sent, and TCP hands over at once everything a stall held back (a segment
// sent again, a sender or a lobby that did not run for a while), so a client is held to the
// rate over time, with room for maxBurstMessages at once: a player's 60 a second held up for
// eight seconds, while a flood is cut within a second. `due` is when the client's next
// message would be due at the rate, were every message sent at it.
struct RateSchedule {
  LobbyClock::time_point due{};
};
// Notes one message at `now`; false when it is one too many.
bool allowMessage(RateSchedule& schedule, LobbyClock::time_point now);

// Addresses that gave wrong room codes lately: after wrongCodesPerMinute within a minute,
// the address is refused until the oldest of them is a minute old.
inline constexpr int wrongCodesPerMinute = 10;
struct WrongCodes {
  std::unordered_map<std::string, std::deque<LobbyClock::time_point>> byAddress;
};
bool refused(WrongCodes& codes, const std::string& address, LobbyClock::time_point now);
void noteWrongCode(WrongCodes& codes, const std::string& address, LobbyClock::time_point now);
// Forgets what is older than a minute, so the table holds only recent guessers.
void forgetOldWrongCodes(WrongCodes& codes, LobbyClock::time_point now);

// --faults DELAY_MS:JITTER_MS:STALL_PCT: each relayed game message is held DELAY +- JITTER,
// never overtaking the one before it, and now and then held with all behind it a further
// stallMs, as a lost TCP segment is sent again.
inline constexpr int stallMs = 200;
struct Faults {
  int delayMs = 0;
  int jitterMs = 0;
  double stallPercent = 0;
};
std::optional<Faults> parseFaults(std::string_view text);

// One direction of a room under faults: when its last message goes out.
struct FaultLine {
  LobbyClock::time_point lastOut{};
};
// When a message that arrives at `now` goes out.
LobbyClock::time_point releaseTime(const Faults& faults, FaultLine& line, LobbyClock::time_point now,
                                   std::mt19937_64& random);
