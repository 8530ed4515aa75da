#include <gtest/gtest.h>

#include <string>

#include "online/wire.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes hex(const std::string& text) {
  Bytes out;
  for (size_t i = 0; i + 1 < text.size() + 1; i += 2) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    out.push_back(uint8_t(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return out;
}

Inputs inputs(uint32_t ack, uint32_t frame, uint32_t first, std::vector<InputFlags> flags) {
  Inputs m;
  m.ack = ack;
  m.frame = frame;
  m.first = first;
  m.flags = std::move(flags);
  return m;
}

}  // namespace

// Each message's bytes are fixed: the page and the desktop build them separately and must
// read each other's.
TEST(Wire, EveryMessageHasItsBytesAndReadsBack) {
  const InputFlags right{true, false, false, false, false}, all{true, true, true, true, true};
  struct Case {
    PeerMessage message;
    std::string bytes;
  } cases[] = {
      {Hello{1, 0x0102030405060708ull}, "01 0100 0807060504030201"},
      {Choice{7, 59, true}, "02 07 3b 01"},
      {Choice{0, 0, false}, "02 00 00 00"},
      {Start{0xffffffffffffffffull, 3, 1, 2}, "03 ffffffffffffffff 03 01 02"},
      {inputs(5, 0x01020304, 3, {right, all, {}}), "04 05000000 04030201 03000000 03 01 1f 00"},
      {inputs(0, 0, 1, {}), "04 00000000 00000000 01000000 00"},
      {Checksum{30, 0xdeadbeefcafef00dull}, "05 1e000000 0df0fecaefbeadde"},
      {Ping{0xa1b2c3d4}, "06 d4c3b2a1"},
      {Pong{1}, "07 01000000"},
      {Leave{}, "08"},
      {Rematch{}, "09"},
      {Bye{3600}, "0a 100e0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes bytes = encode(c.message);
    EXPECT_EQ(bytes, hex(c.bytes));
    const std::optional<PeerMessage> back = decode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, c.message);
  }
}

TEST(Wire, FlagsPackOneBitEachAndRefuseTheRest) {
  for (int b = 0; b < 32; ++b) {
    const std::optional<InputFlags> f = unpackFlags(uint8_t(b));
    ASSERT_TRUE(f);
    EXPECT_EQ(packFlags(*f), b);
  }
  for (int b = 32; b < 256; ++b) EXPECT_FALSE(unpackFlags(uint8_t(b))) << b;
  EXPECT_EQ(packFlags({false, false, false, false, true}), 16);
  EXPECT_EQ(packFlags({false, true, false, false, false}), 2);
}

TEST(Wire, AFullMessageIsTheBoundAndStaysUnderTheLobbysLimit) {
  const Inputs full = inputs(1, 2, 3, std::vector<InputFlags>(maxInputsPerMessage, InputFlags{false, true, true}));
  const Bytes bytes = encode(full);
  EXPECT_EQ(bytes.size(), 14u + maxInputsPerMessage);
  EXPECT_LE(bytes.size(), 512u);
  EXPECT_EQ(decode(bytes), PeerMessage(full));
  // More than the bound goes out as the oldest that fit.
  std::vector<InputFlags> many(maxInputsPerMessage + 5);
  many[0].jumping = true;
  const std::optional<PeerMessage> cut = decode(encode(inputs(0, 0, 9, many)));
  ASSERT_TRUE(cut);
  const Inputs& got = std::get<Inputs>(*cut);
  EXPECT_EQ(got.flags.size(), size_t(maxInputsPerMessage));
  EXPECT_TRUE(got.flags[0].jumping);
  EXPECT_EQ(got.first, 9u);
}

TEST(Wire, AnythingButOneWholeMessageIsRefused) {
  const char* cases[] = {
      "",                                       // nothing
      "00",                                     // no such type
      "0b",                                     // past the last type
      "ff 00",                                  //
      "01 0100 08070605040302",                 // Hello one byte short
      "01 0100 0807060504030201 00",            // and one byte long
      "02 07 3b 02",                            // ready neither 0 nor 1
      "02 07 3b",                               // Choice short
      "03 ffffffffffffffff 03 01",              // Start short
      "04 05000000 04030201 03000000 03 01 1f", // fewer flags than the count
      "04 05000000 04030201 03000000 01 01 1f", // more
      "04 05000000 04030201 03000000 02 01 20", // a flag bit that means nothing
      "04 05000000 04030201 03000000",          // no count
      "05 1e000000 0df0fecaefbead",             // Checksum short
      "06 d4c3b2",                              // Ping short
      "07 01000000 00",                         // Pong long
      "08 00",                                  // Leave with a body
      "09 09",                                  // Rematch with a body
      "0a 100e00",                              // Bye short
  };
  for (const char* c : cases) EXPECT_FALSE(decode(hex(c))) << c;
  // A count over the bound, with that many flags behind it.
  Bytes over = hex("04 00000000 00000000 01000000 81");
  over.resize(over.size() + 129, 0);
  EXPECT_FALSE(decode(over));
}
