// The lobby's reading of a client's WebSocket frames and its writing of its own: whole and
// partial frames, fragments with control frames between them, bounds, and everything a
// client must not send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/lobby/frames.h"

namespace {

using Kind = ClientEvent::Kind;

struct Seen {
  Kind kind;
  std::string payload;
  bool operator==(const Seen& o) const { return kind == o.kind && payload == o.payload; }
};

// Every event in `bytes`, read as the lobby reads them, up to the first that ends the
// connection or the bytes' end.
std::vector<Seen> events(std::string bytes, ClientReader reader = clientReader(64, 16)) {
  std::vector<Seen> seen;
  size_t at = 0;
  for (;;) {
    const ClientEvent e = nextClientEvent(reader, bytes.data() + at, bytes.size() - at);
    at += e.consumed;
    EXPECT_LE(at, bytes.size());
    seen.push_back({e.kind, std::string(e.payload)});
    if (e.kind == Kind::Incomplete || e.kind == Kind::Broken || e.kind == Kind::TooBig) return seen;
  }
}

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += char(c);
  return s;
}

}  // namespace

TEST(LobbyFrames, ReadsMessagesWholeFragmentedAndWithControlFramesBetween) {
  const std::string text = clientFrame(Opcode::Text, "HOST 1");
  const std::string binary = clientFrame(Opcode::Binary, std::string(16, 'b'));  // at its bound
  EXPECT_EQ(events(text + binary), (std::vector<Seen>{{Kind::Text, "HOST 1"}, {Kind::Binary, std::string(16, 'b')}, {Kind::Incomplete, ""}}));
  // A fragmented line with a ping and a pong between its pieces: they come first, the line
  // whole once its last piece is in.
  const std::string fragmented = clientFrame(Opcode::Text, "JOIN ", false) + clientFrame(Opcode::Ping, "p") +
                                 clientFrame(Opcode::Continuation, "ABCDEF", false) + clientFrame(Opcode::Pong, "") +
                                 clientFrame(Opcode::Continuation, " 1") + clientFrame(Opcode::Close, bytes({3, 0xe8}));
  EXPECT_EQ(events(fragmented), (std::vector<Seen>{{Kind::Ping, "p"},
                                                   {Kind::Pong, ""},
                                                   {Kind::Text, "JOIN ABCDEF 1"},
                                                   {Kind::Close, bytes({3, 0xe8})},
                                                   {Kind::Incomplete, ""}}));
  // A length of two bytes, and an empty message.
  ClientReader big = clientReader(1000, 1000);
  EXPECT_EQ(events(clientFrame(Opcode::Text, std::string(300, 't')) + clientFrame(Opcode::Binary, ""), big),
            (std::vector<Seen>{{Kind::Text, std::string(300, 't')}, {Kind::Binary, ""}, {Kind::Incomplete, ""}}));
}

TEST(LobbyFrames, WaitsForAWholeFrameAndSaysHowLongItIs) {
  const std::string frame = clientFrame(Opcode::Binary, std::string(10, 'x'));
  for (size_t cut = 0; cut < frame.size(); ++cut) {
    std::string part = frame.substr(0, cut);
    ClientReader reader = clientReader(64, 16);
    const ClientEvent e = nextClientEvent(reader, part.data(), part.size());
    EXPECT_EQ(e.kind, Kind::Incomplete) << cut;
    EXPECT_EQ(e.consumed, 0u) << cut;
    // Once its length is in, the whole frame's length is known.
    EXPECT_EQ(e.needed, cut >= 2 ? frame.size() : 0u) << cut;
  }
  // A fragment already taken is not taken again when the rest is late.
  std::string start = clientFrame(Opcode::Binary, "ab", false) + clientFrame(Opcode::Continuation, "cd").substr(0, 3);
  ClientReader reader = clientReader(64, 16);
  const ClientEvent e = nextClientEvent(reader, start.data(), start.size());
  EXPECT_EQ(e.kind, Kind::Incomplete);
  EXPECT_EQ(e.consumed, clientFrame(Opcode::Binary, "ab", false).size());
  std::string rest = clientFrame(Opcode::Continuation, "cd");
  const ClientEvent whole = nextClientEvent(reader, rest.data(), rest.size());
  EXPECT_EQ(whole.kind, Kind::Binary);
  EXPECT_EQ(whole.payload, "abcd");
}

TEST(LobbyFrames, RefusesWhatAClientMustNotSendAndMessagesOverTheirBound) {
  const std::string ok = clientFrame(Opcode::Binary, "x");
  struct Case {
    const char* what;
    std::string bytes;
    Kind kind;
  };
  const Case cases[] = {
      {"unmasked", bytes({0x82, 0x01, 'x'}), Kind::Broken},
      {"a reserved bit", bytes({0xc2}) + ok.substr(1), Kind::Broken},
      {"an unknown data opcode", bytes({0x83}) + ok.substr(1), Kind::Broken},
      {"an unknown control opcode", bytes({0x8b}) + ok.substr(1), Kind::Broken},
      {"a control frame in fragments", clientFrame(Opcode::Ping, "p", false), Kind::Broken},
      {"a control frame over 125 bytes", clientFrame(Opcode::Ping, std::string(126, 'p')), Kind::Broken},
      {"a close of one byte", clientFrame(Opcode::Close, "x"), Kind::Broken},
      {"a continuation with nothing begun", clientFrame(Opcode::Continuation, "x"), Kind::Broken},
      {"a new message inside a fragmented one",
       clientFrame(Opcode::Text, "a", false) + clientFrame(Opcode::Text, "b"), Kind::Broken},
      {"a two-byte length under 126", bytes({0x82, 0xfe, 0, 5, 1, 2, 3, 4}) + "xxxxx", Kind::Broken},
      {"an eight-byte length under 65536", bytes({0x82, 0xff, 0, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4}), Kind::Broken},
      {"an eight-byte length with its top bit", bytes({0x82, 0xff, 0x80, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4}), Kind::Broken},
      // Over the bound as soon as the header says so, before any of the payload.
      {"a line over its bound", clientFrame(Opcode::Text, std::string(65, 't')).substr(0, 6), Kind::TooBig},
      {"a game message over its bound", clientFrame(Opcode::Binary, std::string(17, 'b')).substr(0, 6), Kind::TooBig},
      {"fragments over the bound together",
       clientFrame(Opcode::Binary, std::string(10, 'b'), false) + clientFrame(Opcode::Continuation, std::string(7, 'b')),
       Kind::TooBig},
  };
  for (const Case& c : cases) {
    const std::vector<Seen> seen = events(c.bytes);
    EXPECT_EQ(seen.back().kind, c.kind) << c.what;
    EXPECT_EQ(seen.size(), 1u) << c.what;
  }
  std::string over = clientFrame(Opcode::Binary, std::string(10, 'b'), false) + clientFrame(Opcode::Continuation, std::string(7, 'b'));
  ClientReader reader = clientReader(64, 16);
  const ClientEvent e = nextClientEvent(reader, over.data(), over.size());
  EXPECT_EQ(e.opcode, Opcode::Binary);
  EXPECT_EQ(e.size, 17u);
}

TEST(LobbyFrames, WritesUnmaskedFramesInTheShortestLength) {
  const std::pair<size_t, std::string> cases[] = {
      {0, bytes({0x82, 0})},
      {125, bytes({0x82, 125})},
      {126, bytes({0x82, 126, 0, 126})},
      {65535, bytes({0x82, 126, 0xff, 0xff})},
      {65536, bytes({0x82, 127, 0, 0, 0, 0, 0, 1, 0, 0})},
  };
  for (const auto& [size, header] : cases) {
    std::string out = "before";
    appendServerFrame(out, Opcode::Binary, std::string(size, 'p'));
    EXPECT_EQ(out.substr(0, 6 + header.size()), "before" + header) << size;
    EXPECT_EQ(out.size(), 6 + header.size() + size) << size;
  }
  std::string close;
  appendServerFrame(close, Opcode::Close, bytes({3, 0xe8}));
  EXPECT_EQ(close, bytes({0x88, 2, 3, 0xe8}));
}
