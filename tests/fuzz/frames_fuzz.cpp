// Fuzzes the lobby's reading of a client's WebSocket frames: no input may crash it, read past
// what it is given or loop, and the input read whole gives the same messages as read in
// pieces, as a socket hands it over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/lobby/frames.h"

namespace {

struct Seen {
  ClientEvent::Kind kind;
  std::string payload;
  uint64_t size;
  bool operator==(const Seen& o) const { return kind == o.kind && payload == o.payload && size == o.size; }
};

// Feeds `input` in pieces of `piece` bytes (all at once for 0), as the lobby does: bytes
// stay buffered until a whole frame is in.
std::vector<Seen> readAll(const std::string& input, size_t piece) {
  ClientReader reader = clientReader(64, 16);
  std::vector<Seen> seen;
  std::string buffer;
  size_t fed = 0;
  while (fed < input.size()) {
    const size_t n = piece == 0 ? input.size() : std::min(piece, input.size() - fed);
    buffer.append(input, fed, n);
    fed += n;
    for (;;) {
      const ClientEvent e = nextClientEvent(reader, buffer.data(), buffer.size());
      if (e.consumed > buffer.size()) std::abort();
      const Seen now{e.kind, std::string(e.payload), e.size};  // before the buffer moves
      buffer.erase(0, e.consumed);
      if (e.kind == ClientEvent::Kind::Incomplete) {
        if (e.needed != 0 && e.needed <= buffer.size()) std::abort();  // it had all it asked for
        break;
      }
      seen.push_back(now);
      if (e.kind == ClientEvent::Kind::Broken || e.kind == ClientEvent::Kind::TooBig) return seen;
    }
  }
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0] % 16;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (readAll(input, 0) != readAll(input, piece == 0 ? 1 : piece)) std::abort();
  return 0;
}
