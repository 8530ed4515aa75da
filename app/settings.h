// What the game remembers between runs: full screen or a window, the window's size, sharp
// or fill, the menu's last selection, and the sound on or off and its volume. One small
// text file of "key = value" lines that a person can read and edit, in
// $XDG_CONFIG_HOME/pebbleclash/ (~/.config/pebbleclash/ when that is unset):
//
//   # Pebbleclash's settings, as last chosen in the game.
//   fullscreen = yes
//   window = 1440x768
//   scaling = fill
//   map = voxelglen
//   skin1 = robo
//   skin2 = cat
//   pilot1 = you
//   pilot2 = hard
//   sound = on
//   volume = 80
//   lobby = wss://lobby.example.org/pebbleclash
//
// Lines the game does not know (comments, blank lines, keys of a newer version) are kept
// as they are whenever it rewrites the file. Start-up reads it before the window opens and
// writes it when a player changes a setting; plain C++, so tests run it as it is.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/run_state.h"
#include "sdl/scaling.h"
#include "sound/effect.h"

struct Settings {
  bool fullscreen = true;
  ScalingMode scaling = ScalingMode::Fill;
  std::optional<WindowSize> window;  // none until a player has had a window of their own size
  // The menu's last choice (map, skins, players), none until a match has been started;
  // a file may name only some of it, and the rest is the first run's.
  std::optional<Selection> selection;
  bool sound = true;
  int volume = volumeDefault;  // 0 to volumeMax
  // The lobby for online matches, as a player wrote it (ws:// or wss://); empty for none.
  // The game never writes one of its own.
  std::string lobby = "";
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The largest window a file may name; anything larger, or smaller than the canvas, is
// nonsense rather than a screen.
inline constexpr int largestWindow = 16384;

// What a file's text holds: the settings and its lines, or, for a text that cannot be
// trusted, the defaults and why (one line, naming the line at fault).
struct ReadSettings {
  Settings settings;
  std::vector<std::string> lines;  // as they were, for rewriting in place
  std::string problem;             // empty when the text is sound
};
ReadSettings parseSettings(const std::string& text);

// The text to write: `lines` with every known key set to its new value, in place, and the
// keys not among them added at the end. Without lines, a fresh file with a heading.
std::string formatSettings(const Settings& s, const std::vector<std::string>& lines);

// The display a run starts with: what the command line asked for, over what was remembered.
Settings runDisplay(const Settings& saved, std::optional<bool> fullscreen, std::optional<ScalingMode> scaling);
// What is remembered after a player's change in the game: only what the player changed
// moves, so the command line's choices for the run are never saved with it.
Settings withChoice(Settings saved, const DisplayChoice& c);

// The sound a run starts with: --mute over what was remembered.
SoundChoice runSound(const Settings& saved, bool mute);
// What is remembered after a player's change of the sound from `before` to `after`: again
// only what changed, so that --mute is not saved by a change of the volume alone.
Settings withSound(Settings saved, const SoundChoice& before, const SoundChoice& after);

// The file itself: $XDG_CONFIG_HOME/pebbleclash/settings.conf, or
// $HOME/.config/pebbleclash/settings.conf; a relative XDG_CONFIG_HOME counts as unset, as
// the XDG base directory rules say. Empty when neither variable helps.
std::filesystem::path settingsPath(const char* xdgConfigHome, const char* home);

// The moments between a save's steps, where a test stops the writer to kill it there.
enum class SaveStep { Written, Synced, Renamed };
using BetweenSaveSteps = std::function<void(SaveStep)>;

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

  // A missing file gives the defaults. So does one that cannot be read or holds nonsense or
  // values out of range, and `problem` then says so in one line.
  Settings load();
  // Writes the settings if the file does not already give them: a new file beside it,
  // flushed to the disk, then renamed over it, so that a run killed at any moment leaves
  // either the old file or the new one, whole. False, with `problem` set, if it cannot.
  // Without a path there is nowhere to remember anything, and nothing is written.
  // `between` is called after each step that is done, so a test can stop the writer there.
  bool save(const Settings& s, const BetweenSaveSteps& between = {});

  const std::string& problem() const { return problem_; }
  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
  std::vector<std::string> lines_;  // the file's lines as last read or written
  Settings onFile_;                 // what the file gives: the defaults when it is missing or bad
  std::string problem_;
};
