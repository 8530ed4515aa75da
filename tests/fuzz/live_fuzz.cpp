// libFuzzer harness for the replay tool's live play: any bytes as the standard input of
// --live, read a line after each frame through readLiveLine as runReplay reads it, with a
// match of the game stepped by what the lines hold. The first byte picks the live fighters
// and the map. Run by scripts/fuzz.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "arena/catalogue.h"
#include "gfx/random.h"
#include "match/match.h"
#include "screens/controls.h"
#include "screens/game.h"
#include "tools/replay/replay.h"

namespace {

// Built once: every run starts from a copy of its map's fresh match.
std::vector<Match> freshMatches;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Pictures are read relative to the working directory, as the tool reads them.
  if (::chdir(PEBBLECLASH_ASSETS) != 0) {
    std::perror(PEBBLECLASH_ASSETS);
    std::abort();
  }
  const Assets assets = loadAssets();
  SeededRandom random;
  for (int map = 0; map < int(catalogue().size()); ++map) {
    PictureCache cache;
    ThemeSlots theme;
    resolveTheme(map, theme, cache);
    freshMatches.push_back(
        newMatch(map, theme, {assets.characters.at(0), assets.characters.at(1)}, matchPictures(assets), random));
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<int> lives[] = {{0}, {1}, {0, 1}};
  const std::vector<int>& live = lives[data[0] % 3];
  Match match = freshMatches[(data[0] / 3) % freshMatches.size()];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  SeededRandom random;
  Controls controls;
  std::vector<InputFlags> held(live.size());
  std::vector<Event> events;
  for (int f = 1;; ++f) {
    beginFrame(match, random);
    endFrame(match, controls.flags(0), controls.flags(1));
    events.clear();
    try {
      if (!readLiveLine(in, f, live, held, events)) break;
    } catch (const UsageError& e) {
      // A refusal names the frame after which the line came.
      if (std::string(e.what()).rfind("standard input, after frame " + std::to_string(f) + ": ", 0) != 0) std::abort();
      break;
    }
    // The presses and releases take each live fighter's keys to exactly the line's flags.
    Controls after = controls;
    for (const Event& e : events) after.apply(e);
    for (size_t i = 0; i < live.size(); ++i)
      if (!(after.flags(live[i]) == held[i])) std::abort();
    controls = after;  // in this frame's drain: the next update plays them
  }
  return 0;
}
