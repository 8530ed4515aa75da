// The command line and the search for the pictures: parsing and the search order as
// tables, then the real program for what a player sees on the terminal.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "app/options.h"

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the game with the words given, in folder `where`. By default no display and SDL held
// to X11: a game that tried to open a window here would fail with status 1 and say so.
// `env` is an env(1) command line that sets up the game's environment; a game still running
// after `seconds` is stopped, with status 124. A game that ends by itself ends long before the
// default, however loaded the machine.
Outcome runGameIn(const fs::path& game, const fs::path& where, const std::string& words,
                  const std::string& env = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", int seconds = 120) {
  const fs::path out = where / ".stdout", err = where / ".stderr";
  const std::string cmd = "cd '" + where.string() + "' && " + env + " timeout " + std::to_string(seconds) + " '" +
                          game.string() + "' " + words + " >'" + out.string() + "' 2>'" + err.string() +
                          "' </dev/null";
  const int raw = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

}  // namespace

TEST(Options, ParsesEachWordInOrder) {
  using A = Options::Action;
  constexpr std::optional<bool> unset, full = true, window = false;
  constexpr std::optional<ScalingMode> asSaved, sharp = ScalingMode::Sharp, fill = ScalingMode::Fill;
  struct Case {
    std::vector<std::string> args;
    A action;
    std::optional<bool> fullscreen;
    std::optional<ScalingMode> scaling;
  };
  const Case cases[] = {
      {{}, A::Play, unset, asSaved},
      {{"--window"}, A::Play, window, asSaved},
      {{"--window", "--window"}, A::Play, window, asSaved},
      {{"--fullscreen"}, A::Play, full, asSaved},
      // The last of the two wins, as a later word does in most programs.
      {{"--window", "--fullscreen"}, A::Play, full, asSaved},
      {{"--fullscreen", "--window"}, A::Play, window, asSaved},
      {{"--scaling", "sharp"}, A::Play, unset, sharp},
      {{"--scaling=fill"}, A::Play, unset, fill},
      {{"--scaling", "fill", "--window", "--scaling=sharp"}, A::Play, window, sharp},
      {{"--help"}, A::Help, unset, asSaved},
      {{"-h"}, A::Help, unset, asSaved},
      {{"--version"}, A::Version, unset, asSaved},
      {{"--window", "--version"}, A::Version, window, asSaved},
      // The first of --help and --version wins and nothing after it is read.
      {{"--help", "--version"}, A::Help, unset, asSaved},
      {{"-h", "--scaling"}, A::Help, unset, asSaved},
      {{"--version", "--no-such-thing"}, A::Version, unset, asSaved},
  };
  for (const Case& c : cases) {
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(o.fullscreen, c.fullscreen) << testing::PrintToString(c.args);
    EXPECT_EQ(o.scaling, c.scaling) << testing::PrintToString(c.args);
  }
}

// The online options: a lobby's address as it is, a room code in any case as capitals.
TEST(Options, LobbyAndJoin) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> lobby, join;
  };
  const Case cases[] = {
      {{"--lobby", "ws://127.0.0.1:7420"}, "ws://127.0.0.1:7420", std::nullopt},
      {{"--lobby=wss://lobby.example.org/pc"}, "wss://lobby.example.org/pc", std::nullopt},
      {{"--join", "k7m2qx"}, std::nullopt, "K7M2QX"},
      {{"--join=K7M2QX", "--lobby", "ws://h:1"}, "ws://h:1", "K7M2QX"},
  };
  for (const Case& c : cases) {
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.lobby, c.lobby) << testing::PrintToString(c.args);
    EXPECT_EQ(o.join, c.join) << testing::PrintToString(c.args);
  }
}

TEST(Options, RefusesEverythingElseNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the word the message quotes
  };
  const Case cases[] = {
      {{"-H"}, "-H"}, {{"-"}, "-"}, {{"--"}, "--"}, {{"--window=yes"}, "--window=yes"}, {{"--Help"}, "--Help"},
      {{"--hel"}, "--hel"},  // no abbreviations: a typo is refused, not guessed
      {{"--scale", "2"}, "--scale"},  // the replay tool's option, not the game's
      {{"--scaling"}, "--scaling"}, {{"--scaling", "blurry"}, "blurry"}, {{"--scaling="}, ""},
      {{"--scaling", "--window"}, "--window"}, {{"--scaling", "Sharp"}, "Sharp"},
      {{"assets"}, "assets"}, {{"--window", "extra"}, "extra"}, {{"--nope", "--help"}, "--nope"}, {{""}, ""},
      {{"--lobby"}, "--lobby"}, {{"--lobby", "http://example.org"}, "http://example.org"},
      {{"--lobby", "ws://"}, "ws://"},
      // Look-alikes the codes leave out, a code too short, and one too long.
      {{"--join", "K0M2QX"}, "K0M2QX"}, {{"--join", "K7M2Q"}, "K7M2Q"}, {{"--join=K7M2QXA"}, "K7M2QXA"},
      {{"--join"}, "--join"},
  };
  for (const Case& c : cases) {
    try {
      parseOptions(c.args);
      ADD_FAILURE() << testing::PrintToString(c.args) << " was accepted";
    } catch (const BadUsage& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + c.named + "\""), std::string::npos) << e.what();
      const std::string line = badUsageLine(e);
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
      EXPECT_NE(line.find("try 'pebbleclash --help'"), std::string::npos) << line;
    }
  }
}

TEST(DataDir, CandidatesInSearchOrder) {
  EXPECT_EQ(dataDirCandidates("/home/p", "/opt/pc/games", "../share/games/pebbleclash", "/usr/share/games/pebbleclash"),
            (std::vector<fs::path>{"/home/p", "/opt/pc/games/assets", "/opt/pc/share/games/pebbleclash",
                                   "/usr/share/games/pebbleclash"}));
  // Without /proc the executable's folder is unknown: only the working directory and the
  // built-in folder are left, never a path made relative to nothing.
  EXPECT_EQ(dataDirCandidates("/home/p", "", "../share/games/pebbleclash", "/usr/share/games/pebbleclash"),
            (std::vector<fs::path>{"/home/p", "/usr/share/games/pebbleclash"}));
}

TEST(DataDir, FirstFolderHoldingTheTitleWins) {
  // The folder names follow the candidates: working directory, build tree, relocated
  // install, built-in. Each case says which of them hold the title picture.
  enum Holds { Nothing, Title, TitleIsAFolder, OtherPicturesOnly };
  struct Case {
    const char* what;
    Holds work, beside, relative, builtIn;
    int expected;  // index into the candidates, -1 for none
  };
  const Case cases[] = {
      {"all hold it: the working directory first", Title, Title, Title, Title, 0},
      {"then the build tree", Nothing, Title, Title, Title, 1},
      {"then the relocated install", Nothing, Nothing, Title, Title, 2},
      {"then the built-in folder", Nothing, Nothing, Nothing, Title, 3},
      {"none", Nothing, Nothing, Nothing, Nothing, -1},
      {"a folder named like the title is not the title", TitleIsAFolder, Nothing, Title, Nothing, 2},
      {"other pictures without the title do not count", OtherPicturesOnly, OtherPicturesOnly, Nothing, Title, 3},
  };
  for (const Case& c : cases) {
    const fs::path root = freshDir("search");
    const std::vector<fs::path> candidates =
        dataDirCandidates(root / "work", root / "prefix" / "games", "../share/games/pebbleclash", root / "built-in");
    ASSERT_EQ(candidates.size(), 4u);
    const Holds holds[] = {c.work, c.beside, c.relative, c.builtIn};
    for (int i = 0; i < 4; ++i) {
      fs::create_directories(candidates[i] / "ui");
      if (holds[i] == Title) std::ofstream(candidates[i] / dataMarker) << "png";
      if (holds[i] == TitleIsAFolder) fs::create_directories(candidates[i] / dataMarker);
      if (holds[i] == OtherPicturesOnly) std::ofstream(candidates[i] / "ui" / "menu.png") << "png";
    }
    const std::optional<fs::path> found = findDataDir(candidates);
    if (c.expected < 0)
      EXPECT_FALSE(found) << c.what << ": found " << *found;
    else
      EXPECT_EQ(found, candidates[c.expected]) << c.what;
    fs::remove_all(root);
  }
}

TEST(DataDir, NothingFoundNamesEveryFolderOnOneLine) {
  const std::vector<fs::path> tried = {"/a", "/b/assets", "/c/share/games/pebbleclash", "/usr/share/games/pebbleclash"};
  const std::string m = noDataMessage(tried);
  EXPECT_EQ(m.find('\n'), std::string::npos);
  size_t at = 0;
  for (const fs::path& p : tried) {
    at = m.find(p.string(), at);
    ASSERT_NE(at, std::string::npos) << p << " missing from: " << m;
  }
  EXPECT_NE(m.find(dataMarker), std::string::npos) << m;
}

TEST(DataDir, ExecutableFolderIsThisTestsOwn) {
  EXPECT_TRUE(fs::exists(executableDir() / "pebbleclash-tests")) << executableDir();
}

// The real program: each option, what it prints where, and its status.
TEST(CommandLine, EachOptionOfTheRealGame) {
  const fs::path where = freshDir("cli");
  struct Case {
    std::string words;
    int status;
    bool usageOnStdout;
    std::string wholeErr;  // all of standard error, or the first line of standard output
  };
  const std::string tryHelp = "; try 'pebbleclash --help'\n";
  const Case cases[] = {
      {"--help", 0, true, ""},
      {"-h", 0, true, ""},
      {"--version", 0, false, ""},
      {"--window --version", 0, false, ""},
      {"--bogus", 2, false, "pebbleclash: unknown option \"--bogus\"" + tryHelp},
      {"--window nonsense", 2, false, "pebbleclash: unexpected argument \"nonsense\"" + tryHelp},
      {"-x --help", 2, false, "pebbleclash: unknown option \"-x\"" + tryHelp},
      {"--scaling blurry", 2, false, "pebbleclash: unknown scaling \"blurry\" (sharp or fill)" + tryHelp},
  };
  const std::string usage = usageText();
  for (const Case& c : cases) {
    const Outcome r = runGameIn(PEBBLECLASH_GAME, where, c.words);
    EXPECT_EQ(r.status, c.status) << c.words << "\n" << r.err;
    EXPECT_EQ(r.err, c.wholeErr) << c.words;
    EXPECT_EQ(r.out.find(usage) != std::string::npos, c.usageOnStdout) << c.words << "\n" << r.out;
    if (c.words.find("--version") != std::string::npos && c.status == 0) {
      EXPECT_EQ(r.out, "pebbleclash " PEBBLECLASH_VERSION "\n") << c.words;
    }
    if (c.status != 0) {
      EXPECT_EQ(r.out, "") << c.words;  // a bad word never shows up on stdout
    }
  }
  fs::remove_all(where);
}

// Everything --help promises is in it: the display keys and options, and where the
// settings live.
TEST(CommandLine, HelpNamesTheDisplayKeysOptionsAndTheSettingsFile) {
  const std::string usage = usageText();
  for (const char* word : {"F10", "F11", "--scaling sharp", "--scaling fill", "--fullscreen", "--window", "-h, --help",
                           "$XDG_CONFIG_HOME/pebbleclash/settings.conf", "~/.config/pebbleclash/settings.conf", "Tab",
                           "Shift+Tab", "C steps", "last selection"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
}

// The sound's keys, option and settings lines, as the player types them.
TEST(CommandLine, HelpNamesTheSoundKeysOptionAndSettings) {
  const std::string usage = usageText();
  for (const char* word : {"M turns", "--mute", "- and =", "keypad's - and +", "0 to 100", "\"sound = on|off\"",
                           "\"volume = N\""})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  EXPECT_TRUE(parseOptions({"--mute"}).mute);
  EXPECT_FALSE(parseOptions({"--window"}).mute);
  EXPECT_TRUE(parseOptions({"--mute", "--window"}).mute);
}

// A copy of the game with no pictures anywhere it looks: one line naming each folder.
TEST(CommandLine, NoPicturesAnywhereIsStatusOneWithEveryFolderNamed) {
  if (fs::exists(fs::path(PEBBLECLASH_DATADIR) / dataMarker))
    GTEST_SKIP() << "the game is installed in " << PEBBLECLASH_DATADIR << " on this machine";
  const fs::path root = freshDir("nowhere");
  fs::create_directories(root / "bin");
  fs::create_directories(root / "work");
  fs::copy_file(PEBBLECLASH_GAME, root / "bin" / "pebbleclash");
  const Outcome r = runGameIn(root / "bin" / "pebbleclash", root / "work", "");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  for (const fs::path& p : {root / "work", root / "bin" / "assets", fs::path(PEBBLECLASH_DATADIR)})
    EXPECT_NE(r.err.find(p.string()), std::string::npos) << p << " missing from: " << r.err;
  fs::remove_all(root);
}

// Over ssh there is no display, and SDL would fall back to a driver that shows nothing: the
// game would run unseen until killed. It says so in one line instead, with or without a
// runtime folder (without one, libwayland has a line of its own to say). The drivers that
// show nothing still start when asked for by name, as the tests and the sanitizer run do.
TEST(CommandLine, NoDisplayIsOneLineAndStatusOne) {
  const fs::path where = freshDir("nodisplay"), runtime = freshDir("runtime");
  // A display number nothing answers at.
  int n = 987;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) ++n;
  const std::string nowhere = ":" + std::to_string(n);
  const std::string clean = "env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER ";
  struct Case {
    std::string env, line;  // line: "" when the game is expected to run until stopped
  };
  const Case cases[] = {
      {clean + "-u DISPLAY -u XDG_RUNTIME_DIR", "pebbleclash: no display to show the game on (DISPLAY is not set)"},
      {clean + "-u DISPLAY XDG_RUNTIME_DIR=" + runtime.string(),
       "pebbleclash: no display to show the game on (DISPLAY is not set)"},
      {clean + "-u XDG_RUNTIME_DIR DISPLAY=" + nowhere,
       "pebbleclash: no display to show the game on (nothing answers at DISPLAY=" + nowhere + ")"},
      {clean + "XDG_RUNTIME_DIR=" + runtime.string() + " DISPLAY=" + nowhere,
       "pebbleclash: no display to show the game on (nothing answers at DISPLAY=" + nowhere + ")"},
      {"env -u DISPLAY SDL_VIDEODRIVER=dummy", ""},
  };
  for (const Case& c : cases) {
    const Outcome r = runGameIn(PEBBLECLASH_GAME, where, "", c.env, c.line.empty() ? 2 : 120);
    if (c.line.empty()) {
      EXPECT_EQ(r.status, 124) << c.env << ": the game did not keep running\n" << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.env;
    EXPECT_EQ(r.err, c.line + "\n") << c.env;
    EXPECT_TRUE(r.out.empty()) << c.env;
  }
  fs::remove_all(where);
  fs::remove_all(runtime);
}
