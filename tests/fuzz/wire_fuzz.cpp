// libFuzzer harness for the peers' messages: any bytes through decode, as a peer reads
// what the lobby relays. Run by scripts/fuzz.
#include <cstdint>
#include <cstdlib>

#include "online/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<PeerMessage> message = decode({data, size});
  if (!message) return 0;
  // What decode takes is exactly what encode writes back: one form for each message, so
  // nothing that reads as a message can mean two things.
  const std::vector<uint8_t> again = encode(*message);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  if (const Inputs* in = std::get_if<Inputs>(&*message); in && in->flags.size() > size_t(maxInputsPerMessage))
    std::abort();
  return 0;
}
