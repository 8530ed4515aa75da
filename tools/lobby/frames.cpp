#include "tools/lobby/frames.h"

namespace {

bool knownOpcode(unsigned op) { return op <= 2 || (op >= 8 && op <= 10); }

ClientEvent broken(size_t consumed) {
  ClientEvent e;
  e.kind = ClientEvent::Kind::Broken;
  e.consumed = consumed;
  return e;
}

}  // namespace

ClientEvent nextClientEvent(ClientReader& reader, char* bytes, size_t size) {
  size_t at = 0;  // fragments taken into reader.partial come off the front
  for (;;) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes + at);
    const size_t left = size - at;
    ClientEvent e;
    e.consumed = at;
    if (left < 2) return e;
    const bool fin = (b[0] & 0x80) != 0;
    const unsigned op = b[0] & 0x0f;
    if ((b[0] & 0x70) != 0 || !knownOpcode(op)) return broken(at);
    // A client masks every frame it sends.
    if ((b[1] & 0x80) == 0) return broken(at);
    uint64_t length = b[1] & 0x7f;
    size_t header = 2;
    if (length == 126) {
      if (left < 4) return e;
      length = uint64_t(b[2]) << 8 | b[3];
      header = 4;
      if (length < 126) return broken(at);  // not the shortest form
    } else if (length == 127) {
      if (left < 10) return e;
      length = 0;
      for (int i = 0; i < 8; ++i) length = length << 8 | b[2 + i];
      header = 10;
      if (length >> 63 || length <= 0xffff) return broken(at);
    }
    header += 4;
    const auto opcode = Opcode(op);
    const bool control = op >= 8;
    if (control && (!fin || length > 125)) return broken(at);
    if (!control) {
      if ((opcode == Opcode::Continuation) != reader.inMessage) return broken(at);
      const Opcode kind = reader.inMessage ? reader.partialOpcode : opcode;
      const uint64_t total = (reader.inMessage ? reader.partial.size() : 0) + length;
      if (total > (kind == Opcode::Text ? reader.maxText : reader.maxBinary)) {
        e.kind = ClientEvent::Kind::TooBig;
        e.opcode = kind;
        e.size = total;
        return e;
      }
    }
    if (left < header + length) {
      e.needed = header + size_t(length);
      return e;
    }
    char* payload = bytes + at + header;
    const unsigned char* mask = b + header - 4;
    for (size_t i = 0; i < length; ++i) payload[i] = char(payload[i] ^ mask[i % 4]);
    const std::string_view data(payload, size_t(length));
    e.consumed = at + header + size_t(length);
    if (control) {
      if (opcode == Opcode::Close && length == 1) return broken(at);  // a code is two bytes
      e.kind = opcode == Opcode::Close  ? ClientEvent::Kind::Close
               : opcode == Opcode::Ping ? ClientEvent::Kind::Ping
                                        : ClientEvent::Kind::Pong;
      e.payload = data;
      return e;
    }
    if (!reader.inMessage && fin) {
      e.kind = opcode == Opcode::Text ? ClientEvent::Kind::Text : ClientEvent::Kind::Binary;
      e.payload = data;
      return e;
    }
    if (!reader.inMessage) {
      reader.inMessage = true;
      reader.partialOpcode = opcode;
      reader.partial.assign(data);
    } else {
      reader.partial.append(data);
    }
    at = e.consumed;
    if (!fin) continue;
    reader.inMessage = false;
    e.kind = reader.partialOpcode == Opcode::Text ? ClientEvent::Kind::Text : ClientEvent::Kind::Binary;
    e.payload = reader.partial;
    return e;
  }
}

void appendServerFrame(std::string& out, Opcode opcode, std::string_view payload) {
  out += char(0x80 | unsigned(opcode));
  const size_t n = payload.size();
  if (n < 126) {
    out += char(n);
  } else if (n <= 0xffff) {
    out += char(126);
    out += char(n >> 8);
    out += char(n & 0xff);
  } else {
    out += char(127);
    for (int i = 7; i >= 0; --i) out += char((uint64_t(n) >> (8 * i)) & 0xff);
  }
  out.append(payload);
}

std::string clientFrame(Opcode opcode, std::string_view payload, bool fin, uint32_t mask) {
  std::string out;
  out += char((fin ? 0x80 : 0) | unsigned(opcode));
  const size_t n = payload.size();
  if (n < 126) {
    out += char(0x80 | n);
  } else if (n <= 0xffff) {
    out += char(0x80 | 126);
    out += char(n >> 8);
    out += char(n & 0xff);
  } else {
    out += char(0x80 | 127);
    for (int i = 7; i >= 0; --i) out += char((uint64_t(n) >> (8 * i)) & 0xff);
  }
  const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
  out.append(key, 4);
  for (size_t i = 0; i < n; ++i) out += char(payload[i] ^ key[i % 4]);
  return out;
}
