// WebSocket frames as the lobby reads them from its clients and writes them back, once Beast
// has answered the upgrade: no extensions, so the reserved bits are never set. Called by the
// lobby server (tools/lobby/server.cpp), its tests and its fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class Opcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// The largest header a frame can have: 2 bytes, 8 of length, 4 of mask.
inline constexpr size_t maxFrameHeaderBytes = 14;

// What a client's bytes hold next.
struct ClientEvent {
  enum class Kind {
    Incomplete,  // more bytes are needed; `needed` says how many in all, once the header is in
    Text,        // a whole message, fragmented or not
    Binary,
    Ping,
    Pong,
    Close,
    Broken,      // not WebSocket as a client speaks it: the connection is failed
    TooBig,      // a message over its bound: `size` says how long it was claimed to be
  };
  Kind kind = Kind::Incomplete;
  Opcode opcode = Opcode::Continuation;  // for TooBig: Text or Binary
  std::string_view payload;              // unmasked; valid until the next call
  size_t consumed = 0;                   // bytes of the input this event took
  size_t needed = 0;
  uint64_t size = 0;
};

// A client's frames made into messages: a message may come in fragments, with control frames
// between them.
struct ClientReader {
  size_t maxText = 0, maxBinary = 0;
  std::string partial;  // a fragmented message's payload so far
  Opcode partialOpcode = Opcode::Continuation;
  bool inMessage = false;
};
inline ClientReader clientReader(size_t maxText, size_t maxBinary) {
  ClientReader reader;
  reader.maxText = maxText;
  reader.maxBinary = maxBinary;
  return reader;
}

// Reads the next event from the front of `bytes` (`size` of them), unmasking in place. After
// Broken or TooBig nothing more is to be read from the connection.
ClientEvent nextClientEvent(ClientReader& reader, char* bytes, size_t size);

// Appends a whole, unmasked frame, as a server sends it, to `out`.
void appendServerFrame(std::string& out, Opcode opcode, std::string_view payload);

// A client's frame, masked with `mask`: for tests and the fuzzer's seeds.
std::string clientFrame(Opcode opcode, std::string_view payload, bool fin = true, uint32_t mask = 0x37fa213d);
