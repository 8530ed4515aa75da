// libFuzzer harness for a peer's session under whatever the other side sends: the bytes are
// a run of messages, each a length byte and that many bytes, decoded and handed to a fresh
// session between its frames, as the online screens do. Nothing may throw, crash or make
// the session step beyond its window. Run by scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "online/session.h"

namespace {

const Match& start(SeededRandom& random) {
  static const Match m = [] {
    SolidList floor;
    for (int x = 0; x < 480; x += 16) floor.push_back({x, 224, 16, 16});
    SeededRandom r(0);
    return newMatch(makeStage(floor, normalGravity, {}, MatchPictures{}), {64, 200}, {400, 200}, r);
  }();
  random = SeededRandom(0);
  random.next();
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SeededRandom random;
  const Match& m = start(random);
  SessionConfig config;
  config.localFighter = size > 0 ? data[0] & 1 : 0;
  config.lastFrame = 200;
  Session session(config, m, random);
  try {
    double now = 0;
    for (size_t at = 1; at < size;) {
      const size_t n = data[at++];
      const size_t take = n < size - at ? n : size - at;
      if (const std::optional<PeerMessage> message = decode({data + at, take})) session.receive(*message, now);
      at += take;
      now += 1000.0 / 60;
      const InputFlags local{bool(at & 1), bool(at & 2), bool(at & 4), bool(at & 8), bool(at & 16)};
      session.tick(local, now);
      session.takeOutgoing();
      session.takeSounds();
      for (int f : session.takeConfirmed()) session.stateAfter(f);
      if (session.frame() > session.confirmedFrame() + config.maxRollback + 1) std::abort();
    }
  } catch (const std::exception&) {
    std::abort();
  }
  return 0;
}
