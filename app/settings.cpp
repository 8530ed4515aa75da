#include "app/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "gfx/shown_text.h"
#include "online/lobby_protocol.h"

namespace fs = std::filesystem;

namespace {

// A settings file is a few lines; anything this big is not one.
constexpr std::uintmax_t largestFile = 64 * 1024;

std::string trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// A line split at its first '=': false for a comment or a blank line, which have no key.
// A line that is neither, nor "key = value" with a plain key, is nonsense.
enum class LineKind { Note, Setting, Nonsense };
LineKind split(const std::string& line, std::string& key, std::string& value) {
  const std::string t = trimmed(line);
  if (t.empty() || t[0] == '#') return LineKind::Note;
  const size_t eq = t.find('=');
  if (eq == std::string::npos) return LineKind::Nonsense;
  key = trimmed(t.substr(0, eq));
  value = trimmed(t.substr(eq + 1));
  if (key.empty()) return LineKind::Nonsense;
  for (char c : key)
    if (!isKeyChar(c)) return LineKind::Nonsense;
  return LineKind::Setting;
}

// A whole number of at most five digits, nothing else.
std::optional<int> number(const std::string& s) {
  if (s.empty() || s.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The names a file gives the menu's choices: maps and skins by their names, in any case,
// written in lower case; players as the menu's choice reads.
constexpr const char* pilotNames[] = {"you", "easy", "hard"};
static_assert(std::size(pilotNames) == controlChoiceCount);

std::optional<int> mapNamed(const std::string& value) {
  for (size_t i = 0; i < catalogue().size(); ++i)
    if (lowered(value) == lowered(catalogue()[i].name)) return int(i);
  return std::nullopt;
}
std::optional<int> skinNamed(const std::string& value) {
  for (size_t i = 0; i < rosterNames.size(); ++i)
    if (lowered(value) == lowered(rosterNames[i])) return int(i);
  return std::nullopt;
}
std::optional<Pilot> pilotNamed(const std::string& value) {
  for (int i = 0; i < controlChoiceCount; ++i)
    if (lowered(value) == pilotNames[i]) return Pilot(i);
  return std::nullopt;
}

const char* const knownKeys[] = {"fullscreen", "window", "scaling", "map",   "skin1",
                                 "skin2",      "pilot1", "pilot2",  "sound", "volume", "lobby"};
// The keys of the selection, written only once there is one.
bool isSelectionKey(const std::string& key) { return key == "map" || key.starts_with("skin") || key.starts_with("pilot"); }

std::string valueOf(const Settings& s, const std::string& key) {
  if (key == "fullscreen") return s.fullscreen ? "yes" : "no";
  if (key == "scaling") return s.scaling == ScalingMode::Fill ? "fill" : "sharp";
  if (key == "sound") return s.sound ? "on" : "off";
  if (key == "volume") return std::to_string(s.volume);
  if (key == "lobby") return s.lobby;
  if (key == "window") return std::to_string(s.window->w) + "x" + std::to_string(s.window->h);
  const Selection& sel = *s.selection;
  if (key == "map") return lowered(catalogue().at(size_t(sel.map)).name);
  const size_t f = key.back() == '1' ? 0 : 1;
  if (key.starts_with("skin")) return lowered(rosterNames.at(size_t(sel.skins[f])));
  return pilotNames[int(sel.pilots[f])];
}

bool known(const std::string& key) {
  for (const char* k : knownKeys)
    if (key == k) return true;
  return false;
}


}  // namespace

ReadSettings parseSettings(const std::string& text) {
  ReadSettings r;
  if (text.find('\0') != std::string::npos) {
    r.problem = "it is not text";
    return r;
  }
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  auto bad = [&](const std::string& why) {
    ReadSettings failed;
    failed.problem = "line " + std::to_string(lineNo) + ": " + why;
    return failed;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string key, value;
    const LineKind kind = split(line, key, value);
    if (kind == LineKind::Nonsense) return bad(quotedText(trimmed(line)) + " is not \"key = value\"");
    if (kind == LineKind::Setting) {
      if (key == "fullscreen") {
        if (value != "yes" && value != "no") return bad("fullscreen is " + quotedText(value) + ", not yes or no");
        r.settings.fullscreen = value == "yes";
      } else if (key == "scaling") {
        if (value != "sharp" && value != "fill") return bad("scaling is " + quotedText(value) + ", not sharp or fill");
        r.settings.scaling = value == "fill" ? ScalingMode::Fill : ScalingMode::Sharp;
      } else if (key == "window") {
        const size_t x = value.find('x');
        const std::optional<int> w = x == std::string::npos ? std::nullopt : number(value.substr(0, x));
        const std::optional<int> h = x == std::string::npos ? std::nullopt : number(value.substr(x + 1));
        if (!w || !h) return bad("window is " + quotedText(value) + ", not WIDTHxHEIGHT");
        if (*w < canvasW || *h < canvasH || *w > largestWindow || *h > largestWindow)
          return bad("window " + quotedText(value) + " is out of range (" + std::to_string(canvasW) + "x" +
                     std::to_string(canvasH) + " to " + std::to_string(largestWindow) + "x" +
                     std::to_string(largestWindow) + ")");
        r.settings.window = WindowSize{*w, *h};
      } else if (isSelectionKey(key) && known(key)) {
        Selection& sel = r.settings.selection ? *r.settings.selection : r.settings.selection.emplace();
        const size_t f = key.back() == '1' ? 0 : 1;
        if (key == "map") {
          const std::optional<int> map = mapNamed(value);
          if (!map) return bad("map is " + quotedText(value) + ", not one of the arenas");
          sel.map = *map;
        } else if (key.starts_with("skin")) {
          const std::optional<int> skin = skinNamed(value);
          if (!skin) return bad(key + " is " + quotedText(value) + ", not one of the fighters");
          sel.skins[f] = *skin;
        } else {
          const std::optional<Pilot> pilot = pilotNamed(value);
          if (!pilot) return bad(key + " is " + quotedText(value) + ", not you, easy or hard");
          sel.pilots[f] = *pilot;
        }
      } else if (key == "sound") {
        if (value != "on" && value != "off") return bad("sound is " + quotedText(value) + ", not on or off");
        r.settings.sound = value == "on";
      } else if (key == "volume") {
        const std::optional<int> v = number(value);
        if (!v || *v > volumeMax)
          return bad("volume is " + quotedText(value) + ", not a number from 0 to " + std::to_string(volumeMax));
        r.settings.volume = *v;
      } else if (key == "lobby") {
        if (!validLobbyUrl(value)) return bad("lobby is " + quotedText(value) + ", not a ws:// or wss:// address");
        r.settings.lobby = value;
      }
      // Any other key is a newer version's: kept, not read.
    }
    r.lines.push_back(line);
  }
  return r;
}

std::string formatSettings(const Settings& s, const std::vector<std::string>& lines) {
  std::string out;
  bool written[std::size(knownKeys)] = {};
  // The sound's lines are added only once they differ from what a run starts with, so a
  // file that only ever held the display keeps to it; a line already there is rewritten.
  const Settings fresh;
  auto worthAdding = [&](const std::string& key) {
    if (key == "window") return bool(s.window);
    if (key == "sound") return s.sound != fresh.sound;
    if (key == "volume") return s.volume != fresh.volume;
    if (key == "lobby") return !s.lobby.empty();
    return true;
  };
  auto writeKey = [&](size_t i, bool inPlace) {
    const std::string key = knownKeys[i];
    const bool has = key == "window"  ? s.window.has_value()
                     : key == "lobby" ? !s.lobby.empty()
                                      : !isSelectionKey(key) || s.selection.has_value();
    if (!written[i] && has && (inPlace || worthAdding(key))) out += key + " = " + valueOf(s, key) + "\n";
    written[i] = true;
  };
  if (lines.empty())
    out += "# Pebbleclash's settings, as last chosen in the game. Lines it does not know are kept.\n";
  for (const std::string& line : lines) {
    std::string key, value;
    if (split(line, key, value) == LineKind::Setting && known(key)) {
      // In place, once: a second line for the same key goes.
      for (size_t i = 0; i < std::size(knownKeys); ++i)
        if (key == knownKeys[i]) writeKey(i, true);
      continue;
    }
    out += line + "\n";
  }
  for (size_t i = 0; i < std::size(knownKeys); ++i) writeKey(i, false);
  return out;
}

Settings runDisplay(const Settings& saved, std::optional<bool> fullscreen, std::optional<ScalingMode> scaling) {
  Settings run = saved;
  run.fullscreen = fullscreen.value_or(saved.fullscreen);
  run.scaling = scaling.value_or(saved.scaling);
  return run;
}

Settings withChoice(Settings saved, const DisplayChoice& c) {
  if (c.fullscreen) saved.fullscreen = *c.fullscreen;
  if (c.scaling) saved.scaling = *c.scaling;
  if (c.window) saved.window = c.window;
  return saved;
}

SoundChoice runSound(const Settings& saved, bool mute) { return {mute || !saved.sound, saved.volume}; }

Settings withSound(Settings saved, const SoundChoice& before, const SoundChoice& after) {
  if (after.muted != before.muted) saved.sound = !after.muted;
  if (after.volume != before.volume) saved.volume = after.volume;
  return saved;
}

fs::path settingsPath(const char* xdgConfigHome, const char* home) {
  fs::path base;
  if (xdgConfigHome && *xdgConfigHome && fs::path(xdgConfigHome).is_absolute())
    base = xdgConfigHome;
  else if (home && *home)
    base = fs::path(home) / ".config";
  else
    return {};
  return base / "pebbleclash" / "settings.conf";
}

Settings SettingsFile::load() {
  problem_.clear();
  lines_.clear();
  onFile_ = Settings{};
  if (file_.empty()) return onFile_;
  std::error_code error;
  const fs::file_status status = fs::status(file_, error);
  if (status.type() == fs::file_type::not_found) return onFile_;
  if (error) {
    problem_ = file_.string() + ": " + error.message();
    return onFile_;
  }
  if (status.type() != fs::file_type::regular) {
    problem_ = file_.string() + ": not a file";
    return onFile_;
  }
  const std::uintmax_t size = fs::file_size(file_, error);
  if (!error && size > largestFile) {
    problem_ = file_.string() + ": too large for a settings file";
    return onFile_;
  }
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (!(in && text << in.rdbuf()) && size > 0) {
    problem_ = file_.string() + ": cannot be read";
    return onFile_;
  }
  ReadSettings r = parseSettings(text.str());
  if (!r.problem.empty()) {
    problem_ = file_.string() + ": " + r.problem;
    return onFile_;
  }
  lines_ = std::move(r.lines);
  onFile_ = r.settings;
  return onFile_;
}

bool SettingsFile::save(const Settings& s, const BetweenSaveSteps& between) {
  problem_.clear();
  if (file_.empty() || s == onFile_) return true;
  const std::string text = formatSettings(s, lines_);
  const fs::path folder = file_.parent_path();
  const fs::path fresh = file_.string() + ".new-" + std::to_string(getpid());
  auto failed = [&](const std::string& what) {
    problem_ = what + ": " + std::strerror(errno);
    return false;
  };
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    problem_ = folder.string() + ": " + error.message();
    return false;
  }
  const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed(fresh.string());
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int saved = errno;
      ::close(fd);
      ::unlink(fresh.c_str());
      errno = saved;
      return failed(fresh.string());
    }
    done += size_t(n);
  }
  if (between) between(SaveStep::Written);
  const bool synced = ::fsync(fd) == 0;
  int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!closed && synced) saved = errno;
  if (!synced || !closed) {
    ::unlink(fresh.c_str());
    errno = saved;
    return failed(fresh.string());
  }
  if (between) between(SaveStep::Synced);
  if (::rename(fresh.c_str(), file_.c_str()) != 0) {
    const int saved = errno;
    ::unlink(fresh.c_str());
    errno = saved;
    return failed(file_.string());
  }
  if (between) between(SaveStep::Renamed);
  // The rename itself reaches the disk with the folder.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  std::istringstream again(text);
  lines_.clear();
  for (std::string line; std::getline(again, line);) lines_.push_back(line);
  onFile_ = s;
  return true;
}
