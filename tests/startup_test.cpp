#include <gtest/gtest.h>

#include "tests/support/files.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "run/assets.h"

namespace fs = std::filesystem;

TEST(Startup, AssetTableOrder) {
  const std::vector<std::string> paths = assetTablePaths();
  ASSERT_EQ(paths.size(), 11u + 60u + 4u);
  EXPECT_EQ(paths.front(), "ui/title.png");
  EXPECT_EQ(paths[10], "weapons/explosionBig.png");
  EXPECT_EQ(paths[11], "characters/characterDefault.png");
  EXPECT_EQ(paths[71], "powerups/powerupPistol.png");
  EXPECT_EQ(paths.back(), "powerups/powerupHealth.png");
  for (size_t i = 1; i < rosterNames.size(); ++i)
    for (size_t j = 0; j < i; ++j) EXPECT_NE(rosterNames[i], rosterNames[j]);
}

// The real program, started on a copy of the pictures with one of them missing.
TEST(Startup, MissingPictureStopsBeforeTheWindowWithStatusOne) {
  for (const std::string missing : {"ui/selectorShort.png", "characters/characterDefault.png", "powerups/powerupHealth.png",
                                    "ui/pad.png", "ui/padWaiting.png", "ui/quitQuestion.png"}) {
    // A folder of this run's own: two test runs side by side must not share one.
    const fs::path dir = freshDir("missing-asset") / "assets";
    fs::copy(PEBBLECLASH_ASSETS, dir, fs::copy_options::recursive);
    fs::remove(dir / missing);
    const fs::path err = dir / "stderr.txt";
    // The dummy video driver needs no display; the window would only open after loading.
    const std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy '" PEBBLECLASH_GAME "' 2> '" +
                            err.string() + "' </dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << missing;
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    const std::string message = text.str();
    EXPECT_NE(message.find(missing), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    fs::remove_all(dir.parent_path());
  }
}
