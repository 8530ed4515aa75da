#include "app/startup.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/data_dir.h"
#include "app/options.h"
#include "app/sequence.h"
#include "run/run_state.h"
#include "sdl/sdl_platform.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* caption = "Pebbleclash";

// Finds the pictures and makes their folder the working directory, so that every picture
// keeps the relative name of the asset table, in the game and in its error messages.
bool enterDataDir() {
  std::error_code error;
  fs::path here = fs::current_path(error);
  if (error) here = ".";
  const std::vector<fs::path> tried =
      dataDirCandidates(here, executableDir(), PEBBLECLASH_RELATIVE_DATADIR, PEBBLECLASH_DATADIR);
  const std::optional<fs::path> dir = findDataDir(tried);
  if (!dir) {
    std::fprintf(stderr, "pebbleclash: %s\n", noDataMessage(tried).c_str());
    return false;
  }
  fs::current_path(*dir, error);
  if (error) {
    std::fprintf(stderr, "pebbleclash: cannot enter %s: %s\n", dir->c_str(), error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

int runGame(int argc, char** argv, const std::function<void(SdlPlatform&)>& prepare) {
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const BadUsage& e) {
    std::fprintf(stderr, "pebbleclash: %s\n%s", e.what(), usageText().c_str());
    return 2;
  }
  if (options.action == Options::Action::Help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (options.action == Options::Action::Version) {
    std::puts(versionText().c_str());
    return 0;
  }
  if (!enterDataDir()) return 1;

  try {
    SdlPlatform platform;
    if (prepare) prepare(platform);
    // Every picture is read before the window opens, so a missing one never shows a window.
    Assets assets = loadAssets();
    platform.openWindow(caption, options.window ? WindowMode::Windowed : WindowMode::DesktopFullscreen);
    platform.setIcon(loadImage(iconPath));
    Image canvas = platform.createCanvas(canvasW, canvasH);
    auto state = std::make_unique<RunState>();
    initRunState(*state, platform, std::move(assets), std::move(canvas));
    try {
      runScreens(*state);
    } catch (const QuitRequested&) {
      return 0;  // platform's destructor shuts SDL down on the way out
    }
  } catch (const std::exception& e) {  // a picture that cannot be read, or SDL refusing to start
    std::fprintf(stderr, "pebbleclash: %s\n", e.what());
    return 1;
  }
}
