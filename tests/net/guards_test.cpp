// The lobby's pure rules with a clock of the test's own: codes, the message rate, the
// wrong-code limit and the faults' schedule.
#include "tools/lobby/guards.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace std::chrono_literals;

TEST(LobbyGuards, RoomCodesAreWellFormedUniqueAndUseTheWholeAlphabet) {
  std::set<std::string> codes;
  std::map<char, int> seen;
  for (int i = 0; i < 5000; ++i) {
    const std::string code = drawRoomCode();
    ASSERT_TRUE(validRoomCode(code)) << code;
    codes.insert(code);
    for (char c : code) ++seen[c];
  }
  // 31^6 codes: 5,000 fair draws repeat one about once in 70 runs, three about once in
  // two million; a source with a fraction of the entropy repeats far more.
  EXPECT_GE(codes.size(), 4998u);
  EXPECT_EQ(seen.size(), roomCodeAlphabet.size());
  // 30,000 letters, about 968 each: a letter drawn twice as often as another is a bias.
  for (const auto& [c, n] : seen) EXPECT_GT(n, 700) << c;
}

TEST(LobbyGuards, HoldsAClientToTheRateWithRoomForWhatAStallHeldBack) {
  const auto t0 = LobbyClock::time_point{} + 1h;
  // A burst goes through up to its bound, and a second later the rate has made room for a
  // second's worth more, and no more.
  RateSchedule w;
  for (int i = 0; i < maxBurstMessages; ++i) ASSERT_TRUE(allowMessage(w, t0)) << i;
  EXPECT_FALSE(allowMessage(w, t0));
  for (int i = 0; i < maxMessagesPerSecond; ++i) ASSERT_TRUE(allowMessage(w, t0 + 1s)) << i;
  EXPECT_FALSE(allowMessage(w, t0 + 1s));
  // A steady rate just under the limit goes on for ever.
  RateSchedule steady;
  for (int i = 0; i < 10 * maxMessagesPerSecond; ++i) ASSERT_TRUE(allowMessage(steady, t0 + i * 4170us)) << i;
  // A player's 60 a second, then eight seconds of them all at once after a stall, then on.
  RateSchedule player;
  auto at = t0;
  for (int i = 0; i < 600; ++i, at += 16667us) ASSERT_TRUE(allowMessage(player, at)) << i;
  at += 8s;
  for (int i = 0; i < 480; ++i) ASSERT_TRUE(allowMessage(player, at)) << i;
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(allowMessage(player, at += 16667us)) << i;
  // A flood of 1,000 a second is cut within its first second.
  RateSchedule flood;
  int allowed = 0;
  while (allowed < 1000 && allowMessage(flood, t0 + allowed * 1ms)) ++allowed;
  EXPECT_LT(allowed, 1000);
  EXPECT_GE(allowed, maxBurstMessages);
}

TEST(LobbyGuards, RefusesAnAddressForAMinuteFromItsTenthWrongCode) {
  const auto t0 = LobbyClock::time_point{} + 1h;
  WrongCodes codes;
  for (int i = 0; i < wrongCodesPerMinute; ++i) {
    EXPECT_FALSE(refused(codes, "a", t0 + i * 1s));
    noteWrongCode(codes, "a", t0 + i * 1s);
  }
  EXPECT_TRUE(refused(codes, "a", t0 + 10s));
  EXPECT_FALSE(refused(codes, "b", t0 + 10s));
  // Knocking on while refused does not stretch the minute.
  noteWrongCode(codes, "a", t0 + 30s);
  EXPECT_TRUE(refused(codes, "a", t0 + 59s));
  EXPECT_FALSE(refused(codes, "a", t0 + 60s));
  forgetOldWrongCodes(codes, t0 + 200s);
  EXPECT_TRUE(codes.byAddress.empty());
}

TEST(LobbyGuards, ReadsFaults) {
  const std::pair<const char*, bool> cases[] = {
      {"50:10:2", true}, {"0:0:0", true},   {"100:30:1.5", true}, {"0:0:100", true}, {"50:10", false},
      {"50:60:0", false}, {"-1:0:0", false}, {"1:0:100.1", false}, {"1:1:1:1", false}, {"a:1:1", false},
      {"", false},
  };
  for (const auto& [text, good] : cases) EXPECT_EQ(parseFaults(text).has_value(), good) << text;
  const Faults f = *parseFaults("100:30:1.5");
  EXPECT_EQ(f.delayMs, 100);
  EXPECT_EQ(f.jitterMs, 30);
  EXPECT_DOUBLE_EQ(f.stallPercent, 1.5);
}

TEST(LobbyGuards, FaultsHoldWithinTheJitterStallAndNeverReorder) {
  std::mt19937_64 random(7);
  const Faults f{50, 40, 5};
  FaultLine line;
  const auto t0 = LobbyClock::time_point{} + 1h;
  auto last = t0;
  int stalls = 0;
  for (int i = 0; i < 2000; ++i) {
    const auto now = t0 + i * 2ms;  // far closer together than the jitter
    const auto out = releaseTime(f, line, now, random);
    ASSERT_GE(out, last) << i;
    ASSERT_GE(out, now + 10ms) << i;
    if (out - std::max(last, now + 90ms) >= 150ms) ++stalls;
    last = out;
  }
  // 5 % of 2,000, give or take.
  EXPECT_GT(stalls, 50);
  EXPECT_LT(stalls, 160);
}
