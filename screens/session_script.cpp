#include "screens/session_script.h"

#include <stdexcept>

#include "screens/controls.h"

std::string sessionScript(uint64_t seed, const std::vector<std::string>& notes, const std::vector<InputFlags>& flags1,
                          const std::vector<InputFlags>& flags2) {
  std::string out = "seed " + std::to_string(seed) + "\n";
  for (const std::string& note : notes) out += "# " + note + "\n";
  const std::vector<InputFlags>* flags[] = {&flags1, &flags2};
  InputFlags held[2];
  const size_t frames = std::max(flags1.size(), flags2.size());
  for (size_t n = 0; n < frames; ++n)
    for (int f = 0; f < 2; ++f) {
      const InputFlags now = n < flags[f]->size() ? (*flags[f])[n] : held[f];
      if (now == held[f]) continue;
      if (n == 0) throw std::invalid_argument("the first frame's flags cannot be pressed before it");
      // The first key of each flag in the keyboard map, as the player's own keys.
      bool done[5] = {};
      int which = 0;
      for (const KeyBinding& k : keyboardMap()) {
        if (k.fighter != f) continue;
        const bool was = held[f].*k.flag, is = now.*k.flag;
        which = k.flag == &InputFlags::right ? 0 : k.flag == &InputFlags::left ? 1 : k.flag == &InputFlags::jumping ? 2
              : k.flag == &InputFlags::shooting ? 3 : 4;
        if (was == is || done[which]) continue;
        done[which] = true;
        out += std::to_string(n) + (is ? " down " : " up ") + k.name + "\n";
      }
      held[f] = now;
    }
  return out;
}
