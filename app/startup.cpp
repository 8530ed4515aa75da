#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "app/data_dir.h"
#include "app/options.h"
#include "app/sequence.h"
#include "app/settings.h"
#include "run/run_state.h"
#include "sdl/sdl_platform.h"
#ifdef PEBBLECLASH_HAVE_NET
#include "net/ws_link.h"
#endif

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

// A settings file that cannot be trusted costs the player their choices, never the game.
void reportSettings(const SettingsFile& file, const char* what) {
  if (!file.problem().empty()) std::fprintf(stderr, "pebbleclash: %s %s\n", what, file.problem().c_str());
}

// What the player changed in the game goes to the file; what the command line asked for
// this run does not.
void remember(SettingsFile& file, Settings& saved, const DisplayChoice& c) {
  saved = withChoice(saved, c);
  if (!file.save(saved)) reportSettings(file, "cannot remember the display:");
}
void rememberSound(SettingsFile& file, Settings& saved, SoundChoice& last, const SoundChoice& c) {
  saved = withSound(saved, last, c);
  last = c;
  if (!file.save(saved)) reportSettings(file, "cannot remember the sound:");
}

// Where out-of-sync reports go: $XDG_STATE_HOME/pebbleclash, or ~/.local/state/pebbleclash;
// a relative XDG_STATE_HOME counts as unset, as for the settings.
fs::path reportFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state && *state && fs::path(state).is_absolute()) return fs::path(state) / "pebbleclash";
  if (home && *home) return fs::path(home) / ".local" / "state" / "pebbleclash";
  return {};
}

// Writes a report beside the others, named for the moment, and says where.
void keepReport(const fs::path& folder, const std::string& script) {
  std::error_code error;
  if (folder.empty() || (fs::create_directories(folder, error), error)) {
    std::fprintf(stderr, "pebbleclash: online: nowhere to keep the out-of-sync report\n");
    return;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const fs::path file = folder / ("out-of-sync-" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + ".replay");
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << script;
  out.close();
  if (out)
    std::fprintf(stderr, "pebbleclash: online: the out-of-sync report is %s\n", file.c_str());
  else
    std::fprintf(stderr, "pebbleclash: online: cannot write %s\n", file.c_str());
}

// What the online screens may reach: the lobby of --lobby, else the settings file's, and
// failures told on standard error as well as on the screen.
OnlineAccess onlineAccess(const Options& options, const Settings& saved) {
  OnlineAccess access;
  access.keepReport = [folder = reportFolder()](const std::string& script) { keepReport(folder, script); };
  access.lobby = options.lobby.value_or(saved.lobby);
#ifdef PEBBLECLASH_HAVE_NET
  // Connects only when a player hosts or joins: the screens call it then, never before.
  access.connect = [](const std::string& url) { return connectLink(url); };
#endif
  access.report = [](const std::string& line) { std::fprintf(stderr, "pebbleclash: online: %s\n", line.c_str()); };
  access.clockMs = [] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  return access;
}

}  // namespace

int runGame(int argc, char** argv, const std::function<void(SdlPlatform&)>& prepare) {
  Options options;
  try {
    options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const BadUsage& e) {
    std::fputs(badUsageLine(e).c_str(), stderr);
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
  // Found before the data folder becomes the working directory.
  std::error_code noPath;
  fs::path settingsAt = settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!settingsAt.empty()) settingsAt = fs::absolute(settingsAt, noPath);
  SettingsFile settingsFile(settingsAt);
  if (!enterDataDir()) return 1;
  Settings saved = settingsFile.load();
  reportSettings(settingsFile, "ignoring the display settings in");
  const Settings run = runDisplay(saved, options.fullscreen, options.scaling);
  SoundChoice sound = runSound(saved, options.mute);

  try {
    SdlPlatform platform;
    if (prepare) prepare(platform);
    // Every picture is read before the window opens, so a missing one never shows a window.
    Assets assets = loadAssets();
    // Then the sound, streaming silence from here on, so the first effect finds it ready.
    platform.setSound(sound);
    platform.openAudio();
    platform.soundChosen = [&](const SoundChoice& c) { rememberSound(settingsFile, saved, sound, c); };
    platform.setScalingMode(run.scaling);
    platform.openWindow(caption, run.fullscreen ? WindowMode::DesktopFullscreen : WindowMode::Windowed, run.window);
    platform.displayChosen = [&](const DisplayChoice& c) { remember(settingsFile, saved, c); };
    platform.setIcon(loadImage(iconPath));
    Image canvas = platform.createCanvas(canvasW, canvasH);
    auto state = std::make_unique<RunState>();
    initRunState(*state, platform, std::move(assets), std::move(canvas));
    state->sound = sound;
    state->cpuSeed = (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
    if (saved.selection) state->selection = *saved.selection;
    try {
      runScreens(
          *state,
          [&](const Selection& chosen) {
            saved.selection = chosen;
            if (!settingsFile.save(saved)) reportSettings(settingsFile, "cannot remember the selection:");
          },
          onlineAccess(options, saved), options.join);
    } catch (const QuitRequested&) {
      platform.settleDisplayChoice();  // a change made just before quitting counts too
      return 0;                        // platform's destructor shuts SDL down on the way out
    }
  } catch (const std::exception& e) {  // a picture that cannot be read, or SDL refusing to start
    std::fprintf(stderr, "pebbleclash: %s\n", e.what());
    return 1;
  }
}
