#include "tools/lobby/guards.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>

std::string drawRoomCode() {
  // Bytes at or above the largest multiple of the alphabet's size are drawn again, so that
  // every letter is equally likely.
  constexpr unsigned alphabet = unsigned(roomCodeAlphabet.size());
  constexpr unsigned fair = 256 / alphabet * alphabet;
  std::string code;
  while (code.size() < size_t(roomCodeLength)) {
    unsigned char bytes[16];
    const ssize_t got = getrandom(bytes, sizeof bytes, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system's random source failed");
    }
    for (ssize_t i = 0; i < got && code.size() < size_t(roomCodeLength); ++i)
      if (bytes[i] < fair) code += roomCodeAlphabet[bytes[i] % alphabet];
  }
  return code;
}

bool allowMessage(RateSchedule& schedule, LobbyClock::time_point now) {
  constexpr auto spacing =
      std::chrono::duration_cast<LobbyClock::duration>(std::chrono::seconds(1)) / maxMessagesPerSecond;
  // Up to maxBurstMessages early at once: the burst's first is due now, its last that many
  // spacings on.
  constexpr auto early = spacing * (maxBurstMessages - 1);
  const LobbyClock::time_point from = std::max(schedule.due, now);
  if (from - now > early) return false;
  schedule.due = from + spacing;
  return true;
}

namespace {
void dropOld(std::deque<LobbyClock::time_point>& times, LobbyClock::time_point now) {
  while (!times.empty() && now - times.front() >= std::chrono::minutes(1)) times.pop_front();
}
}  // namespace

bool refused(WrongCodes& codes, const std::string& address, LobbyClock::time_point now) {
  auto it = codes.byAddress.find(address);
  if (it == codes.byAddress.end()) return false;
  dropOld(it->second, now);
  return int(it->second.size()) >= wrongCodesPerMinute;
}

void noteWrongCode(WrongCodes& codes, const std::string& address, LobbyClock::time_point now) {
  auto& times = codes.byAddress[address];
  dropOld(times, now);
  // A refused address's further tries are not counted: the limit is a minute from the
  // tenth wrong code, not a minute from the last knock.
  if (int(times.size()) < wrongCodesPerMinute) times.push_back(now);
}

void forgetOldWrongCodes(WrongCodes& codes, LobbyClock::time_point now) {
  for (auto it = codes.byAddress.begin(); it != codes.byAddress.end();) {
    dropOld(it->second, now);
    it = it->second.empty() ? codes.byAddress.erase(it) : std::next(it);
  }
}

namespace {
bool parseInt(std::string_view text, int& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::optional<Faults> parseFaults(std::string_view text) {
  const size_t a = text.find(':');
  const size_t b = a == std::string_view::npos ? a : text.find(':', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  Faults faults;
  const std::string_view pct = text.substr(b + 1);
  if (!parseInt(text.substr(0, a), faults.delayMs) || !parseInt(text.substr(a + 1, b - a - 1), faults.jitterMs))
    return std::nullopt;
  const auto [end, ec] = std::from_chars(pct.data(), pct.data() + pct.size(), faults.stallPercent);
  if (ec != std::errc() || end != pct.data() + pct.size()) return std::nullopt;
  // An hour's delay is already no game; the bound keeps the sums far from overflowing.
  if (faults.delayMs < 0 || faults.delayMs > 3'600'000 || faults.jitterMs < 0 || faults.jitterMs > faults.delayMs ||
      !(faults.stallPercent >= 0 && faults.stallPercent <= 100))
    return std::nullopt;
  return faults;
}

LobbyClock::time_point releaseTime(const Faults& faults, FaultLine& line, LobbyClock::time_point now,
                                   std::mt19937_64& random) {
  std::uniform_int_distribution<int> jitter(-faults.jitterMs, faults.jitterMs);
  std::uniform_real_distribution<double> roll(0, 100);
  LobbyClock::time_point out = now + std::chrono::milliseconds(faults.delayMs + jitter(random));
  // A byte stream never lets a later message overtake an earlier one.
  out = std::max(out, line.lastOut);
  if (roll(random) < faults.stallPercent) out += std::chrono::milliseconds(stallMs);
  line.lastOut = out;
  return out;
}
