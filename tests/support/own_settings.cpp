// Every test process, and every game it starts, remembers its display in an empty folder of
// its own, never in the settings of whoever runs the tests: a player's saved sharp mode
// would change what the game shows, and a test's F10 would change the player's game.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace {

struct OwnSettingsFolder {
  std::string dir;
  OwnSettingsFolder() {
    const char* tmp = getenv("TMPDIR");
    dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/pebbleclash-test-config-XXXXXX";
    if (!mkdtemp(dir.data())) abort();
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~OwnSettingsFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

const OwnSettingsFolder ownSettingsFolder;

}  // namespace
