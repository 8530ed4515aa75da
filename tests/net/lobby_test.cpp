// The lobby as a player and an attacker see it: the real pebbleclash-lobby on 127.0.0.1,
// driven through the desktop's Link and through hand-made sockets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <set>

#include "tests/net/peers.h"
#include "tests/net/raw_ws.h"
#include "tests/support/lobby_process.h"
#include "tools/lobby/frames.h"

using namespace std::chrono_literals;

namespace {

std::filesystem::path logPath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("pebbleclash-lobby-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / (name + ".err");
}

struct Lobby : LobbyProcess {
  explicit Lobby(const std::vector<std::string>& flags = {})
      : LobbyProcess(PEBBLECLASH_LOBBY, flags,
                     ::logPath(::testing::UnitTest::GetInstance()->current_test_info()->name())) {}
};

int runToEnd(const std::vector<std::string>& args, std::string* out = nullptr) {
  ChildProcess p;
  std::vector<std::string> argv{PEBBLECLASH_LOBBY};
  argv.insert(argv.end(), args.begin(), args.end());
  p.start(argv, logPath("run"));
  std::string all = p.firstLine;
  for (std::string l; !(l = p.readLine(5s)).empty();) all += "\n" + l;
  if (out) *out = all + p.err();
  return p.stop(0);
}

// A raw client that joins `code`, seen PAIRED.
std::unique_ptr<RawWs> rawGuest(int port, const std::string& code, const std::string& headers = "") {
  auto raw = std::make_unique<RawWs>(port, headers);
  EXPECT_TRUE(raw->upgraded()) << raw->answer;
  raw->text("JOIN " + code + " " + std::to_string(lobbyVersion));
  EXPECT_EQ(raw->next().value_or("(closed)"), "PAIRED");
  return raw;
}

}  // namespace

TEST(Lobby, PairsTwoPlayersByCodeAndRelaysOnlyBetweenThem) {
  Lobby lobby;
  Pair one(lobby.url), two(lobby.url);
  EXPECT_TRUE(validRoomCode(one.code)) << one.code;
  EXPECT_NE(one.code, two.code);
  one.relays("a");
  // Each room's next message is its own: nothing of one room reached the other.
  two.relays("b");
  one.host.send(std::string(maxGameMessageBytes, 'x'));
  EXPECT_EQ(one.guest.message(), std::string(maxGameMessageBytes, 'x'));
  two.relays("c");
  const std::string log = lobby.err();
  EXPECT_NE(log.find("room " + one.code + ": opened by 127.0.0.1"), std::string::npos) << log;
  EXPECT_NE(log.find("room " + one.code + ": paired with 127.0.0.1"), std::string::npos) << log;
  EXPECT_EQ(log.find("to guest"), std::string::npos) << "the log shows a game message: " << log;
  EXPECT_EQ(lobby.stop(SIGTERM), 0);
}

TEST(Lobby, RefusesAThirdPlayerAndKeepsTheRoom) {
  Lobby lobby;
  Pair pair(lobby.url);
  Peer third(lobby.url);
  third.join(pair.code);
  EXPECT_EQ(third.line(), "ERROR FULL");
  EXPECT_EQ(third.line(), "closed: ");
  pair.relays("after the third");
}

TEST(Lobby, RefusesWrongCodesOtherVersionsAndMalformedLines) {
  Lobby lobby;
  const std::string v = std::to_string(lobbyVersion);
  const std::pair<std::string, std::string> cases[] = {
      {"JOIN ABCDEF " + v, "ERROR NO-ROOM"},  // well formed, but no room has it
      {"JOIN abc " + v, "ERROR NO-ROOM"},
      {"HOST " + std::to_string(lobbyVersion + 1), "ERROR VERSION"},
      {"JOIN ABCDEF 0", "ERROR VERSION"},
      {"HOST", "ERROR BAD"},
      {"HOST " + v + " more", "ERROR BAD"},
      {"JOIN ABCDEF", "ERROR BAD"},
      {"HOST x", "ERROR BAD"},
      {"LEAVE", "ERROR BAD"},
      {"", "ERROR BAD"},
  };
  for (const auto& [said, answer] : cases) {
    Peer peer(lobby.url);
    peer.link->sendText(said);
    EXPECT_EQ(peer.line(), answer) << said;
    EXPECT_EQ(peer.line(), "closed: ") << said;
  }
  // A line once in a room is no part of the talk either.
  Pair pair(lobby.url);
  pair.guest.link->sendText("HOST " + v);
  EXPECT_EQ(pair.guest.line(), "ERROR BAD");
  EXPECT_EQ(pair.host.line(), "PEER-LEFT");
  // A game message before anyone joined has nobody to go to.
  Peer early(lobby.url);
  early.host();
  early.send("hello?");
  EXPECT_EQ(early.line(), "ERROR BAD");
}

TEST(Lobby, CutsOffendersWithoutHurtingOtherRooms) {
  Lobby lobby;
  Pair bystanders(lobby.url);
  struct Offence {
    const char* name;
    std::function<void(RawWs&)> act;
    const char* logged;
  };
  const Offence inRoom[] = {
      {"a game message too big", [](RawWs& r) { r.binary(std::string(maxGameMessageBytes + 1, 'x')); },
       "game message of 513 bytes"},
      {"a line too big", [](RawWs& r) { r.text(std::string(maxControlBytes + 1, 'x')); }, "message too big"},
      {"a flood", [](RawWs& r) {
         std::string burst;
         for (int i = 0; i < maxBurstMessages * 3 / 2; ++i) burst += RawWs::frame(2, "flood");
         r.put(burst);
       },
       "more than 240 messages a second"},
      {"an unmasked frame", [](RawWs& r) { r.put(std::string("\x82\x05hello", 7)); }, "vanished"},
      {"a frame with reserved bits", [](RawWs& r) { r.put(std::string("\xf2\x85\0\0\0\0hello", 11)); },
       "vanished"},
  };
  for (const Offence& o : inRoom) {
    SCOPED_TRACE(o.name);
    Peer host(lobby.url);
    const std::string code = host.host();
    auto offender = rawGuest(lobby.port, code);
    EXPECT_EQ(host.line(), "PAIRED");
    const auto sent = std::chrono::steady_clock::now();
    o.act(*offender);
    EXPECT_TRUE(offender->closedWithin(10s));
    const std::chrono::duration<double> tookToCut = std::chrono::steady_clock::now() - sent;
    // Gone, as a cut client's process is: the lobby need not wait for it any longer.
    offender->vanish();
    // A flood's first messages went through before the cut: as many as a burst may hold, and
    // the few more that the rate allowed while the lobby read the rest (on a loaded machine,
    // under the sanitizers, that takes some milliseconds, and each 1/240 s lets one more by).
    LinkEvent e;
    int relayed = 0;
    while ((e = host.next()).kind == LinkEvent::Kind::Binary) ++relayed;
    EXPECT_LE(relayed, maxBurstMessages + static_cast<int>(std::ceil(maxMessagesPerSecond * tookToCut.count())));
    EXPECT_EQ(e.text, "PEER-LEFT");
    bystanders.relays(o.name);
  }
  // Clients that never speak WebSocket at all.
  const std::pair<const char*, std::string> strangers[] = {
      {"TLS to a plain lobby", std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11)},
      {"garbage", std::string(64, '\x7f') + "\r\n\r\n"},
      {"HTTP without the upgrade", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
      {"headers without end", "GET / HTTP/1.1\r\n" + std::string(9000, 'a')},
  };
  for (const auto& [name, bytes] : strangers) {
    SCOPED_TRACE(name);
    RawSocket s(lobby.port);
    s.put(bytes);
    EXPECT_TRUE(s.closedWithin(15s));
    bystanders.relays(name);
  }
  RawSocket browser(lobby.port);
  browser.put("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(browser.take(12).value_or(""), "HTTP/1.1 426");
  const std::string log = lobby.err();
  for (const Offence& o : inRoom) EXPECT_NE(log.find(o.logged), std::string::npos) << o.name << "\n" << log;
  EXPECT_NE(log.find("not WebSocket"), std::string::npos) << log;
}

TEST(Lobby, TakesMessagesInFragmentsAnswersPingsAndReadsFramesSentWithTheRequest) {
  Lobby lobby;
  Peer host(lobby.url);
  const std::string code = host.host();
  RawWs guest(lobby.port);
  ASSERT_TRUE(guest.upgraded()) << guest.answer;
  // The line in two pieces with a ping between them: the pong comes first, then the pairing.
  const std::string join = "JOIN " + code + " " + std::to_string(lobbyVersion);
  guest.put(clientFrame(Opcode::Text, join.substr(0, 3), false) + clientFrame(Opcode::Ping, "p1") +
            clientFrame(Opcode::Continuation, join.substr(3)));
  EXPECT_EQ(guest.take(4).value_or("(closed)"), std::string("\x8a\x02p1", 4));
  EXPECT_EQ(guest.next().value_or("(closed)"), "PAIRED");
  EXPECT_EQ(host.line(), "PAIRED");
  guest.put(clientFrame(Opcode::Binary, "in ", false) + clientFrame(Opcode::Continuation, "pieces"));
  EXPECT_EQ(host.message(), "in pieces");
  host.send("back");
  EXPECT_EQ(guest.next().value_or("(closed)"), "back");
  // A client that does not wait for the upgrade's answer before its first line.
  RawSocket eager(lobby.port);
  eager.put("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" +
            clientFrame(Opcode::Text, "HOST " + std::to_string(lobbyVersion)));
  std::string answer;
  while (answer.find("\r\n\r\n") == std::string::npos) {
    const auto c = eager.take(1);
    if (!c) break;
    answer += *c;
  }
  EXPECT_EQ(answer.rfind("HTTP/1.1 101", 0), 0u) << answer;
  const auto room = eager.take(2 + 5 + size_t(roomCodeLength));
  ASSERT_TRUE(room);
  EXPECT_EQ(room->substr(2, 5), "ROOM ");
  EXPECT_TRUE(validRoomCode(room->substr(7))) << *room;
}

TEST(Lobby, RefusesAnAddressAfterTenWrongCodesInAMinute) {
  Lobby lobby;
  Peer host(lobby.url);
  const std::string code = host.host();
  // Without --trust-proxy, a claimed address is ignored: all of these are 127.0.0.1.
  for (int i = 0; i < 10; ++i) {
    RawWs guesser(lobby.port, "X-Forwarded-For: 10.0.0." + std::to_string(i) + "\r\n");
    guesser.text("JOIN ZZZZZ" + std::to_string(2 + i % 8) + " " + std::to_string(lobbyVersion));
    EXPECT_EQ(guesser.next().value_or("(closed)"), "ERROR NO-ROOM");
  }
  Peer late(lobby.url);
  late.join(code);
  EXPECT_EQ(late.line(), "ERROR LIMIT");
  EXPECT_NE(lobby.err().find("127.0.0.1: refused, too many wrong codes"), std::string::npos) << lobby.err();
}

TEST(Lobby, TakesTheAddressFromATrustedProxyOnly) {
  Lobby lobby({"--trust-proxy", "127.0.0.1"});
  Peer host(lobby.url);
  const std::string code = host.host();
  // The proxy appends what it saw; the first entry is the client's own claim.
  for (int i = 0; i < 10; ++i) {
    RawWs guesser(lobby.port, "X-Forwarded-For: 192.0.2." + std::to_string(i) + ", 198.51.100.7\r\n");
    guesser.text("JOIN ZZZZZZ " + std::to_string(lobbyVersion));
    EXPECT_EQ(guesser.next().value_or("(closed)"), "ERROR NO-ROOM");
  }
  RawWs refused(lobby.port, "X-Forwarded-For: 198.51.100.7\r\n");
  refused.text("JOIN " + code + " " + std::to_string(lobbyVersion));
  EXPECT_EQ(refused.next().value_or("(closed)"), "ERROR LIMIT");
  auto friendly = rawGuest(lobby.port, code, "X-Forwarded-For: 198.51.100.8\r\n");
  EXPECT_EQ(host.line(), "PAIRED");
  EXPECT_NE(lobby.err().find("198.51.100.7: refused, too many wrong codes"), std::string::npos) << lobby.err();
  EXPECT_NE(lobby.err().find("paired with 198.51.100.8"), std::string::npos) << lobby.err();
}

TEST(Lobby, ClosesARoomNobodyJoined) {
  Lobby lobby({"--unpaired-expiry", "0.3"});
  Peer host(lobby.url);
  const std::string code = host.host();
  EXPECT_EQ(host.line(), "ERROR EXPIRED");
  EXPECT_EQ(host.line(), "closed: ");
  Peer late(lobby.url);
  late.join(code);
  EXPECT_EQ(late.line(), "ERROR NO-ROOM");
}

TEST(Lobby, ClosesARoomOnlyOnceItFallsSilent) {
  Lobby lobby({"--idle-expiry", "2"});
  Pair pair(lobby.url);
  // Three seconds of play, a message every 100 ms, keep it open...
  for (int i = 0; i < 30; ++i) {
    (i % 2 ? pair.host : pair.guest).send("tick");
    EXPECT_EQ((i % 2 ? pair.guest : pair.host).message(), "tick");
    std::this_thread::sleep_for(100ms);
  }
  // ...and silence ends it for both.
  EXPECT_EQ(pair.host.line(), "ERROR EXPIRED");
  EXPECT_EQ(pair.guest.line(), "ERROR EXPIRED");
  EXPECT_NE(lobby.err().find("room " + pair.code + ": expired, idle"), std::string::npos) << lobby.err();
}

TEST(Lobby, TellsThePeerWhenAPlayerLeavesOrVanishesMidMatch) {
  Lobby lobby;
  for (const bool vanish : {true, false}) {
    SCOPED_TRACE(vanish ? "vanishes" : "closes");
    Peer host(lobby.url);
    const std::string code = host.host();
    auto guest = rawGuest(lobby.port, code);
    EXPECT_EQ(host.line(), "PAIRED");
    guest->binary("mid-match");
    EXPECT_EQ(host.message(), "mid-match");
    if (vanish) {
      guest->vanish();
    } else {
      // A close as a browser does it: the close frame, the lobby's answer, then the end.
      guest->put(RawWs::frame(8, std::string("\x03\xe8", 2)));
      EXPECT_FALSE(guest->next());
      guest->vanish();
    }
    EXPECT_EQ(host.line(), "PEER-LEFT");
    // The one left behind may open a room again.
    EXPECT_TRUE(validRoomCode(host.host()));
  }
  EXPECT_NE(lobby.err().find("guest 127.0.0.1 vanished"), std::string::npos) << lobby.err();
  EXPECT_NE(lobby.err().find("guest 127.0.0.1 left"), std::string::npos) << lobby.err();
}

TEST(Lobby, FaultsHoldMessagesAndKeepEachDirectionsOrder) {
  struct Case {
    const char* faults;
    std::chrono::milliseconds least;  // no message may arrive sooner
    int messages;
  };
  // Jitter four times the gap between messages would reorder them if nothing held order.
  // Every stall holds all behind it, so stalls add up: few messages where all stall.
  for (const Case& c : {Case{"150:50:0", 100ms, 40}, Case{"0:0:100", 200ms, 4}, Case{"20:20:10", 0ms, 40}}) {
    SCOPED_TRACE(c.faults);
    Lobby lobby({"--faults", c.faults});
    Pair pair(lobby.url);
    for (Peer* from : {&pair.host, &pair.guest}) {
      Peer& to = from == &pair.host ? pair.guest : pair.host;
      std::vector<std::chrono::steady_clock::time_point> sent;
      for (int i = 0; i < c.messages; ++i) {
        sent.push_back(std::chrono::steady_clock::now());
        from->send("m" + std::to_string(i));
        std::this_thread::sleep_for(5ms);
      }
      for (int i = 0; i < c.messages; ++i) {
        EXPECT_EQ(to.message(), "m" + std::to_string(i));
        EXPECT_GE(std::chrono::steady_clock::now() - sent[size_t(i)], c.least) << i;
      }
    }
  }
}

TEST(Lobby, EndsWithStatusZeroOnSigtermAndSigint) {
  for (const int signal : {SIGTERM, SIGINT}) {
    Lobby lobby;
    Pair pair(lobby.url);
    EXPECT_EQ(lobby.stop(signal), 0) << signal;
  }
}

TEST(Lobby, ChecksItsArguments) {
  std::string said;
  EXPECT_EQ(runToEnd({"--help"}, &said), 0);
  EXPECT_NE(said.find("usage: pebbleclash-lobby"), std::string::npos) << said;
  const std::vector<std::string> bad[] = {
      {"--listen", "7420"},      {"--listen", "nowhere:7420"},  {"--listen", "127.0.0.1:70000"},
      {"--faults", "50:10"},     {"--faults", "10:50:0"},       {"--faults", "50:10:101"},
      {"--faults", "a:b:c"},     {"--idle-expiry", "0"},        {"--unpaired-expiry", "-1"},
      {"--trust-proxy", "proxy"}, {"--listen"},                  {"--frobnicate"},
  };
  for (const auto& args : bad) {
    EXPECT_EQ(runToEnd(args, &said), 2) << args[0];
    EXPECT_NE(said.find("pebbleclash-lobby: "), std::string::npos) << said;
  }
  // A port in use is one line and status 1.
  Lobby first;
  EXPECT_EQ(runToEnd({"--listen", "127.0.0.1:" + std::to_string(first.port)}, &said), 1);
  EXPECT_NE(said.find("cannot listen on 127.0.0.1:" + std::to_string(first.port)), std::string::npos) << said;
}
