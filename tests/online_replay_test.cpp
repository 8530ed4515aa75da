#include <gtest/gtest.h>

#include <sstream>

#include "online/lobby_protocol.h"
#include "online/simulated_link.h"
#include "tools/replay/online.h"

namespace {

constexpr double tickMs = 1000.0 / 60;

// A lobby in miniature: one room, relaying between the two simulated paths.
struct Lobby {
  SimulatedPath toHost, toJoiner;  // end(0) is the player's, end(1) the lobby's
  Lobby(const LinkFaults& faults, uint64_t seed) : toHost(faults, seed), toJoiner(faults, seed + 1) {}
  void pump(double now) {
    toHost.setTime(now);
    toJoiner.setTime(now);
    Link& host = toHost.end(1);
    Link& joiner = toJoiner.end(1);
    for (const LinkEvent& e : host.poll()) {
      if (e.kind == LinkEvent::Kind::Text && e.text == "HOST 1") host.sendText("ROOM ABCDEF");
      if (e.kind == LinkEvent::Kind::Binary) joiner.sendBinary(e.bytes);
    }
    for (const LinkEvent& e : joiner.poll()) {
      if (e.kind == LinkEvent::Kind::Text) {
        if (e.text == "JOIN ABCDEF 1") {
          host.sendText("PAIRED");
          joiner.sendText("PAIRED");
        } else {
          joiner.sendText("ERROR NO-ROOM");
        }
      }
      if (e.kind == LinkEvent::Kind::Binary) host.sendBinary(e.bytes);
    }
  }
};

std::string trace(const std::vector<std::string>& args, const std::string& script) {
  ReplayOptions o = parseArguments(args);
  std::istringstream in(script);
  std::optional<uint64_t> seed;
  const std::vector<ScriptEvent> events = parseScript(in, "recorded", &seed);
  if (seed && !o.seed) o.seed = seed;
  std::ostringstream out;
  runReplay(o, events, loadAssets(), out);
  return out.str();
}

// Script lines but the comments, which name the side that recorded.
std::string withoutNotes(const std::string& script) {
  std::istringstream in(script);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("#", 0) != 0) out += line + "\n";
  return out;
}

}  // namespace

// Two replay tools, hard against easy, through a lobby that delays and stalls: they print
// the same trace of exactly the frames asked for, and the recording of either side plays
// offline to that very trace.
TEST(OnlineReplay, TwoPeersPrintOneTraceThatTheRecordingReplays) {
  const int frames = 1200;
  const std::string f = std::to_string(frames);
  ReplayOptions hostOptions = parseArguments({"--online", "sim", "--host", "--map", "6", "--cpu", "1:hard", "--frames", f,
                                              "--actors", "--seed", "77", "--skins", "5,9"});
  ReplayOptions joinOptions = parseArguments({"--online", "sim", "--join", "ABCDEF", "--cpu", "2:easy", "--frames", f,
                                              "--actors", "--skins", "0,12"});
  const Assets assets = loadAssets();
  Lobby lobby({25, 5, 2, 200, 0, 0, 0}, 3);
  std::ostringstream hostTrace, joinTrace, hostRoom, joinRoom;
  OnlinePeer host(hostOptions, assets, lobby.toHost.end(0), hostTrace, hostRoom);
  OnlinePeer joiner(joinOptions, assets, lobby.toJoiner.end(0), joinTrace, joinRoom);
  bool hostOn = true, joinOn = true;
  for (int t = 0; t < frames * 4 && (hostOn || joinOn); ++t) {
    const double now = t * tickMs;
    lobby.pump(now);
    if (hostOn) hostOn = host.tick(now);
    lobby.pump(now + 5);
    if (joinOn) joinOn = joiner.tick(now + 5);
  }
  ASSERT_FALSE(hostOn);
  ASSERT_FALSE(joinOn);
  EXPECT_EQ(hostRoom.str(), "room ABCDEF\n");
  EXPECT_EQ(joinRoom.str(), "");
  const std::string hostLines = hostTrace.str();
  EXPECT_EQ(hostLines, joinTrace.str());
  // Exactly the frames asked for, the last one last.
  std::istringstream lines(hostLines);
  int frameLines = 0;
  std::string last;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
      ++frameLines;
      last = line;
    }
  EXPECT_EQ(frameLines, frames);
  EXPECT_EQ(last.rfind(f + " ", 0), 0u);
  EXPECT_GT(host.session()->stats().rollbacks, 0);
  const std::string script = host.script();
  EXPECT_EQ(script.rfind("seed 77\n", 0), 0u);
  EXPECT_EQ(withoutNotes(script), withoutNotes(joiner.script()));
  // The joiner plays the skin it chose; the host's map.
  EXPECT_EQ(trace({"--map", "6", "--skins", "5,12", "--frames", f, "--actors"}, script), hostTrace.str());
}

TEST(OnlineReplay, OnlineArgumentsAreChecked) {
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--online", "ws://x"},
           {"--online", "ws://x", "--host", "--join", "ABCDEF"},
           {"--online", "ws://x", "--join", "abcdef"},
           {"--online", "ws://x", "--join", "ABCDE0"},
           {"--online", "ws://x", "--host", "--cpu", "2"},
           {"--online", "ws://x", "--join", "ABCDEF", "--cpu", "1:easy"},
           {"--online", "ws://x", "--host", "--draws", "1"},
           {"--online", "ws://x", "--host", "--live", "1"},
           {"--online", "ws://x", "--join", "ABCDEF", "--seed", "3"},
           {"--online", "ws://x", "--host", "match.replay"},
           {"--host"},
           {"--record", "x.replay"},
       })
    EXPECT_THROW(parseArguments(bad), UsageError) << bad.back();
  EXPECT_NO_THROW(parseArguments({"--online", "ws://x", "--join", "ABCDEF", "--cpu", "2:hard", "--frames", "60"}));
}

// A recording's seed comes first or not at all.
TEST(OnlineReplay, ASeedLineOpensAScript) {
  std::optional<uint64_t> seed;
  std::istringstream good("# note\nseed 18446744073709551615\n3 down up\n");
  EXPECT_EQ(parseScript(good, "s", &seed).size(), 1u);
  EXPECT_EQ(seed, 18446744073709551615ull);
  for (const char* bad : {"1 down up\nseed 3\n", "seed\n", "seed -1\n", "seed 3 4\n", "seed x\n"}) {
    std::istringstream in(bad);
    EXPECT_THROW(parseScript(in, "s", &seed), UsageError) << bad;
  }
}
