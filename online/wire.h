// The messages the two peers of an online match send each other through the lobby, and
// their byte form. Every message from the network is decoded here and only here, checked
// whole before anything trusts it: the session, the screens and the fuzzer call decode.
//
// Byte form: one type byte, then the fields in order, integers little-endian.
//   Hello     1  u16 protocol, u64 rules fingerprint
//   Choice    2  u8 map, u8 skin, u8 ready (0/1)            the sender's live menu choice
//   Start     3  u64 seed, u8 map, u8 skin1, u8 skin2       host -> joiner, match begins
//   Inputs    4  u32 ack, u32 frame, u32 first, u8 count, count x u8 flags
//   Checksum  5  u32 frame, u64 value
//   Ping      6  u32 id
//   Pong      7  u32 id
//   Leave     8
//   Rematch   9
//   Bye      10  u32 frames                                 closing handshake
//
// The order two peers keep. Once the lobby says PAIRED, each sends Hello first and trusts
// nothing of the other's before the other's Hello, which must agree in both fields. Then
// each sends Choice whenever its choice changes (the joiner's map is the host's, as last
// heard); ready = 1 is final. Once both are ready the host sends Start, and frame 1 of the
// match follows on both sides. After a decided match, each side sends Rematch when its
// player asks for one; a side that has sent and heard one starts the new match, seeded from
// streamSeed(seed, n) for the n-th rematch, and sends Rematch once more as the new match's
// first word: until the other's second Rematch arrives, what the other sends still belongs
// to the finished match and is dropped. Leave, at any time, ends it for both.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "match/input.h"

inline constexpr uint16_t protocolVersion = 1;
// An Inputs message carries at most so many frames of flags: all the sender's flags that
// the other side has not yet acknowledged, cut to the oldest of them when a stall piles
// them up (the receiver takes flags only in frame order, so the oldest are those it needs).
inline constexpr int maxInputsPerMessage = 128;

struct Hello {
  uint16_t protocol = protocolVersion;
  uint64_t rules = 0;  // fingerprint of the catalogue and the constants that decide a match
  friend bool operator==(const Hello&, const Hello&) = default;
};
struct Choice {
  uint8_t map = 0;   // the host's arena; the joiner sends its last seen
  uint8_t skin = 0;  // the sender's own fighter's skin
  bool ready = false;
  friend bool operator==(const Choice&, const Choice&) = default;
};
struct Start {
  uint64_t seed = 0;
  uint8_t map = 0, skin1 = 0, skin2 = 0;
  friend bool operator==(const Start&, const Start&) = default;
};
struct Inputs {
  // Frames of the receiver's flags the sender holds, frames 1 to ack: it needs ack + 1 next.
  // Frames count from 1, the first frame of the match, as traces number them.
  uint32_t ack = 0;
  uint32_t frame = 0;  // the sender's newest stepped frame, for the frame advantage
  uint32_t first = 0;  // the frame the first flags belong to
  std::vector<InputFlags> flags;  // frames first, first + 1, ...
  friend bool operator==(const Inputs&, const Inputs&) = default;
};
struct Checksum {
  uint32_t frame = 0;
  uint64_t value = 0;
  friend bool operator==(const Checksum&, const Checksum&) = default;
};
struct Ping {
  uint32_t id = 0;
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
  uint32_t id = 0;
  friend bool operator==(const Pong&, const Pong&) = default;
};
struct Leave {
  friend bool operator==(const Leave&, const Leave&) = default;
};
struct Rematch {
  friend bool operator==(const Rematch&, const Rematch&) = default;
};
struct Bye {
  uint32_t frames = 0;
  friend bool operator==(const Bye&, const Bye&) = default;
};

using PeerMessage = std::variant<Hello, Choice, Start, Inputs, Checksum, Ping, Pong, Leave, Rematch, Bye>;

std::vector<uint8_t> encode(const PeerMessage& message);
// Nothing for anything that is not exactly one well-formed message: an unknown type, a
// short or long body, a count over the bound, flag bits that mean nothing.
std::optional<PeerMessage> decode(std::span<const uint8_t> bytes);

// A fighter's flags as one byte: right, left, jumping, shooting, throwing from bit 0 up.
uint8_t packFlags(const InputFlags& flags);
std::optional<InputFlags> unpackFlags(uint8_t byte);
