// libFuzzer harness for the settings file: any text, as a player's editor or a damaged disk
// would leave it, through parseSettings, and what is rewritten from it read back. Run by
// scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ReadSettings r = parseSettings(text);
  // A problem is one line of a message, and leaves the defaults.
  if (!r.problem.empty()) {
    if (r.problem.find('\n') != std::string::npos || !(r.settings == Settings{}) || !r.lines.empty()) std::abort();
    return 0;
  }
  // A sound file, rewritten with its own settings or with others, reads back as what was
  // written, with no problem.
  const Settings other{!r.settings.fullscreen,
                       r.settings.scaling == ScalingMode::Fill ? ScalingMode::Sharp : ScalingMode::Fill,
                       WindowSize{canvasW + 1, canvasH + 2},
                       Selection{1, {2, 3}, {Pilot::CpuEasy, Pilot::CpuHard}}};
  for (const Settings& s : {r.settings, other}) {
    const ReadSettings again = parseSettings(formatSettings(s, r.lines));
    if (!again.problem.empty() || !(again.settings == s)) std::abort();
  }
  return 0;
}
