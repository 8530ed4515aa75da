// The remembered display: what a file's text gives, how it is rewritten, where it lives,
// that a killed write never leaves half a file, and that the real game shrugs off a bad one.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/settings.h"

#include "tests/support/files.h"
#include "tests/support/first_line.h"

namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

const Settings defaults;
const Settings windowedSharp{false, ScalingMode::Sharp, WindowSize{1000, 600}, {}};
const Settings withSelection{true, ScalingMode::Fill, std::nullopt, Selection{6, {13, 44}, {Pilot::Person, Pilot::CpuHard}}};

Settings withSoundOf(bool on, int volume) {
  Settings s;
  s.sound = on;
  s.volume = volume;
  return s;
}

Settings withLobby(const std::string& lobby) {
  Settings s;
  s.lobby = lobby;
  return s;
}

}  // namespace

TEST(Settings, WhatATextGives) {
  struct Case {
    const char* what;
    std::string text;
    Settings expected;
    std::string problem;  // part of it; empty for a sound text
  };
  const Case cases[] = {
      {"empty", "", defaults, ""},
      {"only a comment and blank lines", "# mine\n\n  \n", defaults, ""},
      {"all three", "fullscreen = no\nwindow = 1000x600\nscaling = sharp\n", windowedSharp, ""},
      {"spaces, tabs, CR LF and no last newline", "  fullscreen=no \r\n\twindow =1000x600\r\nscaling\t=  sharp",
       windowedSharp, ""},
      {"a newer version's keys are no reason to doubt the rest", "fullscreen = no\nvsync = on\ntheme.colour = blue\n",
       Settings{false, ScalingMode::Fill, std::nullopt, {}}, ""},
      {"the last of two lines for a key wins", "scaling = sharp\nscaling = fill\n", defaults, ""},
      {"a line that is not key = value", "fullscreen = no\nhello there\n", defaults, "line 2"},
      {"garbage bytes", "\x89PNG\r\n\x1a\n\x01\x02=\x03", defaults, "line 1"},
      {"a NUL byte", std::string("scaling = fill\n\0\n", 17), defaults, "not text"},
      {"an empty key", "= yes\n", defaults, "line 1"},
      {"yes or no only", "fullscreen = true\n", defaults, "not yes or no"},
      {"sharp or fill only", "scaling = blurry\n", defaults, "not sharp or fill"},
      {"no size", "window = big\n", defaults, "not WIDTHxHEIGHT"},
      {"half a size", "window = 1000x\n", defaults, "not WIDTHxHEIGHT"},
      {"a negative size", "window = -1000x600\n", defaults, "not WIDTHxHEIGHT"},
      {"a window smaller than the canvas", "window = 479x600\n", defaults, "out of range"},
      {"a window too large for any screen", "window = 20000x600\n", defaults, "out of range"},
      {"digits without end", "window = 99999999999x600\n", defaults, "not WIDTHxHEIGHT"},
      {"the menu's last choice, in any case", "map = VoxelGlen\nskin1 = robo\nskin2 = Cat\npilot1 = you\npilot2 = HARD\n",
       withSelection, ""},
      {"part of a choice: the rest as a first run has it", "skin2 = cat\n",
       Settings{true, ScalingMode::Fill, std::nullopt, Selection{0, {0, 44}, {}}}, ""},
      {"no such arena", "map = atlantis\n", defaults, "map is \"atlantis\", not one of the arenas"},
      {"no such fighter", "skin1 = 13\n", defaults, "not one of the fighters"},
      {"a player is you, easy or hard", "pilot2 = cpu\n", defaults, "not you, easy or hard"},
      {"the sound off at its lowest", "sound = off\nvolume = 0\n", withSoundOf(false, 0), ""},
      {"the sound at its loudest, beside the display", "fullscreen = no\nwindow = 1000x600\nscaling = sharp\nvolume = 100\n",
       [] {
         Settings s = windowedSharp;
         s.volume = 100;
         return s;
       }(),
       ""},
      {"on or off only", "sound = yes\n", defaults, "not on or off"},
      {"a volume past the top", "volume = 101\n", defaults, "not a number from 0 to 100"},
      {"a negative volume", "volume = -10\n", defaults, "not a number from 0 to 100"},
      {"a volume in words", "volume = loud\n", defaults, "not a number from 0 to 100"},
      {"a lobby", "lobby = wss://lobby.example.org/pebbleclash\n", withLobby("wss://lobby.example.org/pebbleclash"), ""},
      {"a lobby on a LAN", "lobby = ws://192.168.1.20:7420\n", withLobby("ws://192.168.1.20:7420"), ""},
      {"a lobby that is a web page", "lobby = https://example.org\n", defaults, "not a ws:// or wss:// address"},
      {"a lobby with no host", "lobby = ws://\n", defaults, "not a ws:// or wss:// address"},
      {"a lobby with a space in it", "lobby = ws://a b:7420\n", defaults, "not a ws:// or wss:// address"},
      {"a lobby with a control byte", "lobby = ws://a\x1b[2J\n", defaults, "\\x1b"},
      {"a lobby longer than any address", "lobby = ws://" + std::string(300, 'a') + "\n", defaults, "not a ws://"},
  };
  for (const Case& c : cases) {
    const ReadSettings r = parseSettings(c.text);
    EXPECT_EQ(r.settings, c.expected) << c.what;
    if (c.problem.empty()) {
      EXPECT_EQ(r.problem, "") << c.what;
    } else {
      EXPECT_NE(r.problem.find(c.problem), std::string::npos) << c.what << ": " << r.problem;
      EXPECT_EQ(r.problem.find('\n'), std::string::npos) << c.what;
    }
  }
}

TEST(Settings, RewritingKeepsEveryLineItDoesNotKnowWhereItWas) {
  const std::string mine =
      "# set by hand\n"
      "vsync = on\n"
      "scaling = fill\n"
      "\n"
      "scaling = sharp\n"
      "future.key = 3\n";
  const ReadSettings r = parseSettings(mine);
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(formatSettings(windowedSharp, r.lines),
            "# set by hand\n"
            "vsync = on\n"
            "scaling = sharp\n"
            "\n"
            "future.key = 3\n"
            "fullscreen = no\n"
            "window = 1000x600\n");
  // A fresh file says what it is, and reads back as written.
  const std::string fresh = formatSettings(windowedSharp, {});
  EXPECT_EQ(fresh.rfind("# ", 0), 0u) << fresh;
  EXPECT_EQ(parseSettings(fresh).settings, windowedSharp);
  EXPECT_EQ(formatSettings(defaults, parseSettings(fresh).lines).find("window"), std::string::npos)
      << "no window line without a window";
  EXPECT_EQ(fresh.find("map"), std::string::npos) << "no selection before a match was started";
  // The selection reads back as written, in the names a person would edit.
  const std::string chosen = formatSettings(withSelection, {});
  EXPECT_NE(chosen.find("map = voxelglen\nskin1 = robo\nskin2 = cat\npilot1 = you\npilot2 = hard\n"), std::string::npos)
      << chosen;
  EXPECT_EQ(parseSettings(chosen).settings, withSelection);
}

TEST(Settings, LiveInTheXdgConfigFolder) {
  EXPECT_EQ(settingsPath("/x/conf", "/home/p"), fs::path("/x/conf/pebbleclash/settings.conf"));
  EXPECT_EQ(settingsPath(nullptr, "/home/p"), fs::path("/home/p/.config/pebbleclash/settings.conf"));
  EXPECT_EQ(settingsPath("", "/home/p"), fs::path("/home/p/.config/pebbleclash/settings.conf"));
  EXPECT_EQ(settingsPath("relative/conf", "/home/p"), fs::path("/home/p/.config/pebbleclash/settings.conf"));
  EXPECT_EQ(settingsPath(nullptr, nullptr), fs::path());
  EXPECT_EQ(settingsPath("", ""), fs::path());
}

TEST(Settings, FilesThatCannotBeTrustedGiveTheDefaultsAndSaySoOnce) {
  const fs::path dir = freshDir("files");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    bool problem;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, false},
      {"empty", [](const fs::path& f) { write(f, ""); }, false},
      {"garbage", [](const fs::path& f) { write(f, "\x7f" "ELF\x02\x01\x01 binary\n"); }, true},
      {"out of range", [](const fs::path& f) { write(f, "window = 100x100\n"); }, true},
      {"a folder", [](const fs::path& f) { fs::create_directories(f); }, true},
      {"too large to be settings", [](const fs::path& f) { write(f, std::string(100000, '#') + "\n"); }, true},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / c.what / "settings.conf";
    fs::create_directories(file.parent_path());
    c.make(file);
    SettingsFile f(file);
    EXPECT_EQ(f.load(), defaults) << c.what;
    EXPECT_EQ(!f.problem().empty(), c.problem) << c.what << ": " << f.problem();
    if (c.problem) {
      EXPECT_EQ(f.problem().find('\n'), std::string::npos) << c.what;
      EXPECT_NE(f.problem().find(file.string()), std::string::npos) << c.what << ": " << f.problem();
    }
  }
  fs::remove_all(dir);
}

TEST(Settings, WrittenOnlyWhenTheyChangeAndReadBackAsWritten) {
  const fs::path dir = freshDir("save");
  const fs::path file = dir / "pebbleclash" / "settings.conf";
  SettingsFile f(file);
  f.load();
  ASSERT_TRUE(f.save(defaults));
  EXPECT_FALSE(fs::exists(file)) << "the defaults, unchanged, are not a change";
  ASSERT_TRUE(f.save(windowedSharp)) << f.problem();
  EXPECT_EQ(SettingsFile(file).load(), windowedSharp);
  const auto stamp = fs::last_write_time(file);
  fs::last_write_time(file, stamp - std::chrono::hours(1));
  ASSERT_TRUE(f.save(windowedSharp));
  EXPECT_EQ(fs::last_write_time(file), stamp - std::chrono::hours(1)) << "written again unchanged";
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  // A folder that cannot be made: false, one line, and the game goes on.
  write(dir / "blocked", "");
  SettingsFile blocked(dir / "blocked" / "pebbleclash" / "settings.conf");
  EXPECT_FALSE(blocked.save(windowedSharp));
  EXPECT_EQ(blocked.problem().find('\n'), std::string::npos);
  EXPECT_FALSE(blocked.problem().empty());
  // Nowhere to remember anything is no fault.
  EXPECT_TRUE(SettingsFile(fs::path()).save(windowedSharp));
  fs::remove_all(dir);
}

// A run killed at any moment of a write leaves the old file or the new one, whole. The
// writer is stopped between the save's steps and killed there, at each step every time,
// so no kill depends on how fast the machine is.
TEST(Settings, AWriteKilledHalfWayLeavesAWholeFile) {
  const fs::path dir = freshDir("killed");
  const fs::path file = dir / "settings.conf";
  // Lines of a player's own, which every write must carry over whole.
  std::string text = "fullscreen = yes\n";
  for (int i = 0; i < 40; ++i) text += "# a note of mine, line " + std::to_string(i) + "\n";
  write(file, text);
  const Settings choices[] = {{true, ScalingMode::Fill, WindowSize{1000, 600}, {}},
                              {false, ScalingMode::Sharp, WindowSize{2000, 1100}, {}}};
  const std::pair<SaveStep, const char*> steps[] = {
      {SaveStep::Written, "written"}, {SaveStep::Synced, "synced"}, {SaveStep::Renamed, "renamed"}};
  for (const auto& [step, stepName] : steps) {
    for (const Settings& next : choices) {
      SCOPED_TRACE(std::string("killed once the new file is ") + stepName + ", window " +
                   std::to_string(next.window->w));
      const std::string old = slurp(file);
      const std::string fresh = formatSettings(next, parseSettings(old).lines);
      ASSERT_NE(old, fresh);
      int stopped[2];
      ASSERT_EQ(pipe(stopped), 0);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(stopped[0]);
        SettingsFile f(file);
        f.load();
        f.save(next, [&, at = step](SaveStep done) {
          if (done != at) return;
          const char here = 1;
          if (::write(stopped[1], &here, 1) != 1) _exit(3);
          for (;;) pause();
        });
        _exit(2);  // the save ended without reaching the step
      }
      close(stopped[1]);
      pollfd wait{stopped[0], POLLIN, 0};
      const bool reached = poll(&wait, 1, 120'000) == 1 && (wait.revents & POLLIN);
      char here = 0;
      const bool told = reached && read(stopped[0], &here, 1) == 1;
      close(stopped[0]);
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(told) << "the writer never reached the step, status " << status;
      ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
      // Before the rename the old file stands as it was; after it, the new one is all there.
      const bool renamed = step == SaveStep::Renamed;
      const std::string now = slurp(file);
      ASSERT_TRUE(now == (renamed ? fresh : old)) << "the file is neither the old one nor the new one:\n" << now;
      int beside = 0;
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != file) {
          ++beside;
          EXPECT_TRUE(slurp(e.path()) == fresh) << "the new file, not yet in place, is not whole";
          fs::remove(e.path());
        }
      EXPECT_EQ(beside, renamed ? 0 : 1);
    }
  }
  fs::remove_all(dir);
}

// What the command line asks for holds for its run only: a player's change in the game is
// remembered, the options beside it are not.
TEST(Settings, OptionsOverrideForTheRunWithoutBeingSaved) {
  const fs::path dir = freshDir("options");
  const fs::path file = dir / "settings.conf";
  write(file, "fullscreen = no\nwindow = 1000x600\nscaling = sharp\n");
  SettingsFile f(file);
  Settings saved = f.load();
  // pebbleclash --fullscreen --scaling fill
  const Settings run = runDisplay(saved, true, ScalingMode::Fill);
  EXPECT_EQ(run, (Settings{true, ScalingMode::Fill, WindowSize{1000, 600}, {}}));
  EXPECT_EQ(runDisplay(saved, std::nullopt, std::nullopt), saved);
  // Nothing changed in the game: nothing is written.
  ASSERT_TRUE(f.save(withChoice(saved, {})));
  EXPECT_EQ(SettingsFile(file).load(), windowedSharp);
  // The player drags the window bigger: only that is remembered.
  saved = withChoice(saved, {std::nullopt, std::nullopt, WindowSize{1200, 700}});
  ASSERT_TRUE(f.save(saved));
  EXPECT_EQ(SettingsFile(file).load(), (Settings{false, ScalingMode::Sharp, WindowSize{1200, 700}, {}}));
  // And a switch to fill, then back to full screen.
  saved = withChoice(saved, {true, ScalingMode::Fill, std::nullopt});
  ASSERT_TRUE(f.save(saved));
  EXPECT_EQ(SettingsFile(file).load(), (Settings{true, ScalingMode::Fill, WindowSize{1200, 700}, {}}));
  fs::remove_all(dir);
}

// The real game on the headless driver, with a settings file it cannot trust: one line on
// standard error, and it plays on.
TEST(Settings, TheGamePlaysOnPastABadFileWithOneLine) {
  struct Case {
    std::string bad, said;  // said: how the line ends; the file's bytes are shown, never sent
  };
  const Case cases[] = {
      {"scaling = blurry\n", "settings.conf: line 1: scaling is \"blurry\", not sharp or fill\n"},
      {"\x01\x02\x03\x04\n", "settings.conf: line 1: \"\\x01\\x02\\x03\\x04\" is not \"key = value\"\n"},
      {"window = 99x99\n", "settings.conf: line 1: window \"99x99\" is out of range (480x256 to 16384x16384)\n"},
      {"fullscreen = \x1b[31mRED\x07\n", "settings.conf: line 1: fullscreen is \"\\x1b[31mRED\\x07\", not yes or no\n"},
  };
  for (const auto& [bad, tail] : cases) {
    const fs::path dir = freshDir("game");
    fs::create_directories(dir / "pebbleclash");
    write(dir / "pebbleclash" / "settings.conf", bad);
    const FirstLine run = firstLineOfTheGame(dir);
    const bool alive = run.stillRunning;
    const std::string& said = run.said;
    EXPECT_TRUE(alive) << bad << ": the game ended: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(said.ends_with(tail)) << said;
    EXPECT_EQ(std::count_if(said.begin(), said.end(), [](char c) { return c < 0x20 || c == 0x7f; }), 1) << said;
    EXPECT_EQ(slurp(dir / "pebbleclash" / "settings.conf"), bad) << "a bad file is left as it was";
    fs::remove_all(dir);
  }
}

// The sound is remembered beside the display only once a player changes it, and --mute,
// like the display's options, holds for its run alone.
TEST(Settings, TheSoundIsRememberedAsThePlayerLeftIt) {
  const Settings saved = withSoundOf(true, 60);
  EXPECT_EQ(runSound(saved, false), (SoundChoice{false, 60}));
  EXPECT_EQ(runSound(saved, true), (SoundChoice{true, 60}));
  EXPECT_EQ(runSound(withSoundOf(false, 60), false), (SoundChoice{true, 60}));

  struct Case {
    const char* what;
    SoundChoice before, after;
    Settings expected;
  };
  const Case cases[] = {
      {"a volume step under --mute saves the volume, not the mute", {true, 60}, {true, 70}, withSoundOf(true, 70)},
      {"M under --mute saves the sound on", {true, 60}, {false, 60}, withSoundOf(true, 60)},
      {"M saves the sound off", {false, 60}, {true, 60}, withSoundOf(false, 60)},
  };
  for (const Case& c : cases) EXPECT_EQ(withSound(saved, c.before, c.after), c.expected) << c.what;

  // A file of the display alone stays so until the sound changes; then its lines follow.
  const std::string display = "fullscreen = no\nwindow = 1000x600\nscaling = sharp\n";
  Settings s = parseSettings(display).settings;
  EXPECT_EQ(formatSettings(s, parseSettings(display).lines), display);
  s.volume = 40;
  EXPECT_EQ(formatSettings(s, parseSettings(display).lines), display + "volume = 40\n");
  s.sound = false;
  s.volume = volumeDefault;
  const std::string both = formatSettings(s, parseSettings(display + "volume = 40\n").lines);
  EXPECT_EQ(both, display + "volume = 80\nsound = off\n");
  EXPECT_EQ(parseSettings(both).settings, s);
}

// The lobby is a player's own line: the game keeps it where it was and never adds one.
TEST(Settings, TheLobbyLineIsKeptAndNeverAdded) {
  Settings s;
  s.fullscreen = false;
  EXPECT_EQ(formatSettings(s, {}).find("lobby"), std::string::npos);
  const ReadSettings r = parseSettings("lobby = ws://10.0.0.2:7420\nfullscreen = yes\n");
  ASSERT_EQ(r.problem, "");
  Settings changed = r.settings;
  changed.fullscreen = false;
  EXPECT_EQ(formatSettings(changed, r.lines), "lobby = ws://10.0.0.2:7420\nfullscreen = no\nscaling = fill\n");
}
