// libFuzzer harness for replay scripts: any text through parseScript, as
// pebbleclash-replay reads a script file. Run by scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tools/replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const std::vector<ScriptEvent> events = parseScript(in, "fuzz.replay");
    // What the runner relies on: frames from 1 on, never going back, each a key or a button
    // of one of the two controllers.
    int last = 1;
    for (const ScriptEvent& e : events) {
      if (e.frame < last || (e.fighter < 0 && e.key == 0) || e.fighter < -1 || e.fighter > 1) std::abort();
      last = e.frame;
      eventOf(e);
    }
  } catch (const UsageError& e) {
    // A refusal names the script.
    if (std::string(e.what()).rfind("fuzz.replay", 0) != 0) std::abort();
  }
  return 0;
}
