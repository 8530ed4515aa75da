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

namespace fs = std::filesystem;

namespace {

// A fresh folder of this test's own: ctest runs tests side by side.
fs::path freshDir(const std::string& name) {
  std::string pattern = (fs::path(testing::TempDir()) / ("pebbleclash-" + name + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}

std::string slurp(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the game with the words given, in folder `where`. By default no display and SDL held
// to X11: a game that tried to open a window here would fail with status 1 and say so.
// `env` is an env(1) command line that sets up the game's environment; a game still running
// after `seconds` is stopped, with status 124.
Outcome runGameIn(const fs::path& game, const fs::path& where, const std::string& words,
                  const std::string& env = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11", int seconds = 20) {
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
  struct Case {
    std::vector<std::string> args;
    A action;
    bool window;
  };
  const Case cases[] = {
      {{}, A::Play, false},
      {{"--window"}, A::Play, true},
      {{"--window", "--window"}, A::Play, true},
      {{"--help"}, A::Help, false},
      {{"--version"}, A::Version, false},
      {{"--window", "--version"}, A::Version, true},
      // The first of --help and --version wins and nothing after it is read.
      {{"--help", "--version"}, A::Help, false},
      {{"--version", "--no-such-thing"}, A::Version, false},
  };
  for (const Case& c : cases) {
    const Options o = parseOptions(c.args);
    EXPECT_EQ(o.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(o.window, c.window) << testing::PrintToString(c.args);
  }
}

TEST(Options, RefusesEverythingElseNamingIt) {
  const std::vector<std::vector<std::string>> cases = {
      {"--fullscreen"}, {"-h"}, {"-"}, {"--"}, {"--window=yes"}, {"--Help"},
      {"--hel"},  // no abbreviations: a typo is refused, not guessed
      {"assets"}, {"--window", "extra"}, {"--nope", "--help"}, {""},
  };
  for (const auto& args : cases) {
    const std::string bad = args.size() == 2 && args[0] == "--window" ? args[1] : args[0];
    try {
      parseOptions(args);
      ADD_FAILURE() << testing::PrintToString(args) << " was accepted";
    } catch (const BadUsage& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + bad + "\""), std::string::npos) << e.what();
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
    bool usageOnStdout, usageOnStderr;
    std::string firstLine;  // of the stream that is not empty
  };
  const Case cases[] = {
      {"--help", 0, true, false, "Usage: pebbleclash [--window]"},
      {"--version", 0, false, false, "pebbleclash " PEBBLECLASH_VERSION},
      {"--window --version", 0, false, false, "pebbleclash " PEBBLECLASH_VERSION},
      {"--bogus", 2, false, true, "pebbleclash: unknown option \"--bogus\""},
      {"--window nonsense", 2, false, true, "pebbleclash: unexpected argument \"nonsense\""},
      {"-x --help", 2, false, true, "pebbleclash: unknown option \"-x\""},
  };
  const std::string usage = usageText();
  for (const Case& c : cases) {
    const Outcome r = runGameIn(PEBBLECLASH_GAME, where, c.words);
    EXPECT_EQ(r.status, c.status) << c.words << "\n" << r.err;
    const std::string& shown = c.status == 0 ? r.out : r.err;
    EXPECT_EQ(shown.substr(0, shown.find('\n')), c.firstLine) << c.words;
    EXPECT_EQ(r.out.find(usage) != std::string::npos, c.usageOnStdout) << c.words << "\n" << r.out;
    EXPECT_EQ(r.err.find(usage) != std::string::npos, c.usageOnStderr) << c.words << "\n" << r.err;
    // Whatever is printed goes to one stream only: a bad word never shows up on stdout.
    EXPECT_TRUE(r.out.empty() || r.err.empty()) << c.words;
  }
  fs::remove_all(where);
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
    const Outcome r = runGameIn(PEBBLECLASH_GAME, where, "", c.env, c.line.empty() ? 2 : 20);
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
