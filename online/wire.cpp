#include "online/wire.h"

#include <type_traits>

namespace {

enum Type : uint8_t { THello = 1, TChoice, TStart, TInputs, TChecksum, TPing, TPong, TLeave, TRematch, TBye };

struct Writer {
  std::vector<uint8_t> bytes;
  void u8(uint8_t v) { bytes.push_back(v); }
  void u16(uint16_t v) { put(v, 2); }
  void u32(uint32_t v) { put(v, 4); }
  void u64(uint64_t v) { put(v, 8); }
  void put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(uint8_t(v >> (8 * i)));
  }
};

// Reads fields in order; any read past the end spoils the whole message.
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool bad = false;
  uint64_t get(int n) {
    if (bytes.size() - at < size_t(n)) {
      bad = true;
      at = bytes.size();
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t(bytes[at++]) << (8 * i);
    return v;
  }
  uint8_t u8() { return uint8_t(get(1)); }
  uint16_t u16() { return uint16_t(get(2)); }
  uint32_t u32() { return uint32_t(get(4)); }
  uint64_t u64() { return get(8); }
  bool done() const { return !bad && at == bytes.size(); }
};

constexpr uint8_t flagBits = 0x1f;

}  // namespace

uint8_t packFlags(const InputFlags& f) {
  return uint8_t((f.right ? 1 : 0) | (f.left ? 2 : 0) | (f.jumping ? 4 : 0) | (f.shooting ? 8 : 0) |
                 (f.throwing ? 16 : 0));
}

std::optional<InputFlags> unpackFlags(uint8_t byte) {
  if (byte & ~flagBits) return std::nullopt;
  return InputFlags{bool(byte & 1), bool(byte & 2), bool(byte & 4), bool(byte & 8), bool(byte & 16)};
}

std::vector<uint8_t> encode(const PeerMessage& message) {
  Writer w;
  std::visit(
      [&](const auto& m) {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Hello>) {
          w.u8(THello);
          w.u16(m.protocol);
          w.u64(m.rules);
        } else if constexpr (std::is_same_v<M, Choice>) {
          w.u8(TChoice);
          w.u8(m.map);
          w.u8(m.skin);
          w.u8(m.ready ? 1 : 0);
        } else if constexpr (std::is_same_v<M, Start>) {
          w.u8(TStart);
          w.u64(m.seed);
          w.u8(m.map);
          w.u8(m.skin1);
          w.u8(m.skin2);
        } else if constexpr (std::is_same_v<M, Inputs>) {
          w.u8(TInputs);
          w.u32(m.ack);
          w.u32(m.frame);
          w.u32(m.first);
          // A caller that hands more than the bound gets the oldest ones sent: the receiver
          // takes flags only in order, so the oldest are the ones it can use.
          const size_t n = m.flags.size() < size_t(maxInputsPerMessage) ? m.flags.size() : size_t(maxInputsPerMessage);
          w.u8(uint8_t(n));
          for (size_t i = 0; i < n; ++i) w.u8(packFlags(m.flags[i]));
        } else if constexpr (std::is_same_v<M, Checksum>) {
          w.u8(TChecksum);
          w.u32(m.frame);
          w.u64(m.value);
        } else if constexpr (std::is_same_v<M, Ping>) {
          w.u8(TPing);
          w.u32(m.id);
        } else if constexpr (std::is_same_v<M, Pong>) {
          w.u8(TPong);
          w.u32(m.id);
        } else if constexpr (std::is_same_v<M, Leave>) {
          w.u8(TLeave);
        } else if constexpr (std::is_same_v<M, Rematch>) {
          w.u8(TRematch);
        } else {
          static_assert(std::is_same_v<M, Bye>);
          w.u8(TBye);
          w.u32(m.frames);
        }
      },
      message);
  return std::move(w.bytes);
}

std::optional<PeerMessage> decode(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  Reader r{bytes, 1};
  PeerMessage out;
  switch (bytes[0]) {
    case THello: {
      Hello m;
      m.protocol = r.u16();
      m.rules = r.u64();
      out = m;
      break;
    }
    case TChoice: {
      Choice m;
      m.map = r.u8();
      m.skin = r.u8();
      const uint8_t ready = r.u8();
      if (ready > 1) return std::nullopt;
      m.ready = ready == 1;
      out = m;
      break;
    }
    case TStart: {
      Start m;
      m.seed = r.u64();
      m.map = r.u8();
      m.skin1 = r.u8();
      m.skin2 = r.u8();
      out = m;
      break;
    }
    case TInputs: {
      Inputs m;
      m.ack = r.u32();
      m.frame = r.u32();
      m.first = r.u32();
      const uint8_t count = r.u8();
      if (count > maxInputsPerMessage || r.bad || bytes.size() - r.at != count) return std::nullopt;
      m.flags.reserve(count);
      for (int i = 0; i < count; ++i) {
        const std::optional<InputFlags> f = unpackFlags(r.u8());
        if (!f) return std::nullopt;
        m.flags.push_back(*f);
      }
      out = std::move(m);
      break;
    }
    case TChecksum: {
      Checksum m;
      m.frame = r.u32();
      m.value = r.u64();
      out = m;
      break;
    }
    case TPing:
      out = Ping{r.u32()};
      break;
    case TPong:
      out = Pong{r.u32()};
      break;
    case TLeave:
      out = Leave{};
      break;
    case TRematch:
      out = Rematch{};
      break;
    case TBye:
      out = Bye{r.u32()};
      break;
    default:
      return std::nullopt;
  }
  if (!r.done()) return std::nullopt;
  return out;
}
