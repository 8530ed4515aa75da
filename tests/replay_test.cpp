#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SDL_keycode.h>

#include <filesystem>
#include <fstream>
#include <bit>
#include <charconv>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "gfx/random.h"
#include "screens/menu_layout.h"
#include "match/match.h"
#include "tools/replay/replay.h"

namespace fs = std::filesystem;

namespace {

const fs::path replays = fs::path(PEBBLECLASH_SOURCE) / "tests" / "replays";

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

std::string readFile(const fs::path& p) {
  std::stringstream s;
  s << std::ifstream(p).rdbuf();
  return s.str();
}

std::string trace(const std::vector<std::string>& args, const std::string& script = "") {
  ReplayOptions o = parseArguments(args);
  std::istringstream in(script);
  std::ostringstream out;
  runReplay(o, parseScript(in, "test"), loadAssets(), out);
  return out.str();
}

// Where two traces part: the frame of the first line that differs, with both lines.
std::string firstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb, frame = "?";
  for (int line = 1;; ++line) {
    const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
    if (!moreA && !moreB) return "";
    if (moreA && !la.empty() && std::isdigit(static_cast<unsigned char>(la[0]))) frame = words(la)[0];
    if (!moreA || !moreB || la != lb)
      return "first difference in frame " + frame + " (line " + std::to_string(line) + ")\n  expected: " +
             (moreA ? la : "<end>") + "\n  actual:   " + (moreB ? lb : "<end>");
  }
}

struct ToolRun {
  int status;
  std::string out, err;
};

// ctest runs tests side by side, so each test gets its own folder. `piped` feeds standard
// input through a pipe rather than from the file.
ToolRun runTool(const std::string& args, const std::string& stdinText = "", bool piped = false) {
  const fs::path dir = fs::path(testing::TempDir()) / ("replay-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  fs::create_directories(dir);
  std::ofstream(dir / "in.txt") << stdinText;
  const std::string in = "'" + (dir / "in.txt").string() + "'";
  const std::string cmd = (piped ? "cat " + in + " | " : "") + "'" PEBBLECLASH_REPLAY "' " + args + (piped ? "" : " <" + in) +
                          " >'" + (dir / "out.txt").string() + "' 2>'" + (dir / "err.txt").string() + "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out.txt"), readFile(dir / "err.txt")};
}

}  // namespace

// Each committed match must replay to exactly its committed trace.
TEST(Replay, CommittedMatchesReplayExactly) {
  std::ifstream cases(replays / "cases");
  ASSERT_TRUE(cases) << "no cases file";
  int count = 0;
  for (std::string line; std::getline(cases, line);) {
    std::vector<std::string> args = words(line);
    if (args.empty() || args[0][0] == '#') continue;
    const std::string name = args[0];
    args.erase(args.begin());
    args.back() = (replays / args.back()).string();
    args.push_back("--actors");
    ReplayOptions o = parseArguments(args);
    std::ifstream script(o.script);
    std::ostringstream out;
    runReplay(o, parseScript(script, o.script), loadAssets(), out);
    const std::string diff = firstDifference(readFile(replays / (name + ".trace")), out.str());
    EXPECT_EQ(diff, "") << name << ": " << diff;
    ++count;
  }
  EXPECT_GE(count, 8);
}

// Rolled back by one frame and by eight at every frame, each committed match steps to the
// same checksums again and still prints its committed trace: the saved state is whole and
// the step reads nothing else.
TEST(Replay, EveryCommittedMatchSurvivesTheSyncTest) {
  std::ifstream cases(replays / "cases");
  int count = 0;
  for (std::string line; std::getline(cases, line);) {
    std::vector<std::string> args = words(line);
    if (args.empty() || args[0][0] == '#') continue;
    const std::string name = args[0];
    args.erase(args.begin());
    args.back() = (replays / args.back()).string();
    args.push_back("--actors");
    for (const char* n : {"1", "8"}) {
      std::vector<std::string> synced = args;
      synced.insert(synced.end(), {"--sync-test", n});
      ReplayOptions o = parseArguments(synced);
      std::ifstream script(o.script);
      std::ostringstream out;
      EXPECT_NO_THROW(runReplay(o, parseScript(script, o.script), loadAssets(), out)) << name << " " << n;
      const std::string diff = firstDifference(readFile(replays / (name + ".trace")), out.str());
      EXPECT_EQ(diff, "") << name << " --sync-test " << n << ": " << diff;
      ++count;
    }
  }
  EXPECT_GE(count, 16);
  // Seeded draws and CPU players on both sides, who decide on the state stepped again.
  const std::vector<std::string> cpus = {"--map", "3", "--seed", "11", "--frames", "1200", "--cpu", "1:hard", "--cpu", "2:easy", "--actors"};
  std::vector<std::string> synced = cpus;
  synced.insert(synced.end(), {"--sync-test", "8"});
  EXPECT_EQ(firstDifference(trace(cpus), trace(synced)), "");
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--sync-test", "0"}, {"--sync-test", "9"},
                                                                {"--sync-test", "2", "--live", "1"},
                                                                {"--sync-test", "2", "--screen", "menu"}})
    EXPECT_THROW(parseArguments(bad), UsageError) << bad[1];
}

TEST(Replay, EventsActFromTheNextFrame) {
  const std::string t = trace({"--frames", "3"}, "1 down left\n");
  std::istringstream in(t);
  std::string f1, f2, f3;
  std::getline(in, f1);
  std::getline(in, f2);
  std::getline(in, f3);
  EXPECT_EQ(f1, "1 448 192 16 1 0 0 16 192 16 1 0 0 0 0 0 232 pistol");
  EXPECT_EQ(words(f2)[1], "446");  // left held from frame 2's update on
  EXPECT_EQ(words(f2)[4], "0");
  EXPECT_EQ(words(f3)[1], "444");
  EXPECT_EQ(words(f3).size(), 18u);
}

TEST(Replay, QuietPrintsTheLastFrameOnly) {
  const std::string t = trace({"--frames", "50", "--quiet", "--map", "7", "--draws", "3"});
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 1);
  EXPECT_EQ(words(t)[0], "50");
  EXPECT_EQ(words(t)[17], "health");
}

TEST(Replay, ScriptsParse) {
  std::istringstream in("# fighter 2 jumps\n\n  3 down e   # comment\n3 up space\n7 down rctrl\n");
  const std::vector<ScriptEvent> e = parseScript(in, "s");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].frame, 3);
  EXPECT_TRUE(e[0].down);
  EXPECT_EQ(e[0].key, SDLK_e);
  EXPECT_FALSE(e[1].down);
  EXPECT_EQ(e[1].key, SDLK_SPACE);
  EXPECT_EQ(e[2].key, SDLK_RCTRL);
}

TEST(Replay, BadScriptsNameTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  for (Case c : {Case{"1 down left\n2 down x\n", "s:2: unknown key \"x\""}, {"1 press up\n", "s:1: direction"},
                 {"0 down up\n", "s:1: frame must be a positive integer"}, {"x down up\n", "s:1: frame must"},
                 {"5 down up\n\n4 up up\n", "s:3: frame 4 comes after frame 5"}, {"5 down\n", "s:1: expected"},
                 {"5 down up now\n", "s:1: expected"}, {"-1 down up\n", "s:1: frame must"}}) {
    std::istringstream in(c.script);
    try {
      parseScript(in, "s");
      ADD_FAILURE() << c.script;
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(Replay, BadArgumentsAreRefused) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--map", "8"}, {"--map", "-1"}, {"--map"}, {"--frames", "0"},
                                             {"--frames", "ten"}, {"--draws", "0,4"}, {"--draws", "1,,2"},
                                             {"--draws", "2,"}, {"--bogus"}, {"--snapshot", "5"},
                                             {"--snapshot", "x=a.png"}, {"--frames", "5", "--snapshot", "6=a.png"}, {"--snapshot", "3=/no/such/dir/a.png"},
                                             {"--assets", "/no/such/dir"}, {"a.replay", "b.replay"},
                                             {"--screen", "credits"}, {"--screen"}, {"--skins", "60,0"},
                                             {"--skins", "3"}, {"--skins", "1,2,3"}, {"--skins", "-1,2"},
                                             {"--scale", "0"}, {"--scale", "9"},
                                             {"--screen", "menu", "--snapshot", "2=a.png"}}) {
    EXPECT_THROW(parseArguments(args), UsageError) << args[0];
  }
  const ReplayOptions o = parseArguments({"--draws", "3,1", "--snapshot", "9=" + testing::TempDir() + "x.png", "-"});
  EXPECT_EQ(o.draws, (std::vector<int>{3, 1}));
  EXPECT_EQ(o.snapshots.at(0).first, 9);
  EXPECT_EQ(o.script, "-");
}

TEST(Replay, ProgramReportsBadInputWithStatusTwoAndNoTrace) {
  const ToolRun bad = runTool("--frames 10 -", "1 down left\n2 down jump\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "pebbleclash-replay: standard input:2: unknown key \"jump\" (keys: up right left rctrl down rshift e f s space d)\n");

  const ToolRun missing = runTool("/no/such.replay");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("/no/such.replay"), std::string::npos);
}

// What a script or the program on the other end sends is quoted with its control bytes
// and broken UTF-8 written out and cut when long, so that nothing reaches the terminal as is.
TEST(Replay, BadScriptsAndLiveLinesAreQuotedSafely) {
  const std::string keys = " (keys: up right left rctrl down rshift e f s space d)";
  struct Case {
    const char* what;
    std::string args, input, err;
  };
  const Case cases[] = {
      {"a key with an escape sequence", "-", "1 down \x1b[2J\x07\n",
       "pebbleclash-replay: standard input:1: unknown key \"\\x1b[2J\\x07\"" + keys + "\n"},
      {"a line of broken UTF-8", "-", "1 down up \xc0\xaf\x80 \xe2\x82\n",
       "pebbleclash-replay: standard input:1: expected \"FRAME down|up KEY\", got \"1 down up \\xc0\\xaf\\x80 "
       "\\xe2\\x82\"\n"},
      {"a long line", "-", "1 down up " + std::string(200, 'z') + "\n",
       "pebbleclash-replay: standard input:1: expected \"FRAME down|up KEY\", got \"1 down up " +
           std::string(70, 'z') + "\u2026\"\n"},
      {"a line that never ends", "-", "1 down up " + std::string(100000, 'z'),
       "pebbleclash-replay: standard input:1: a line longer than 4096 bytes\n"},
      {"live input that never ends", "--live 1 --map 1", "L\n" + std::string(100000, 'L'),
       "pebbleclash-replay: standard input, after frame 2: a line longer than 256 bytes\n"},
      {"live input", "--live 1 --map 1", "L\n\x1b]0;owned\x07\n",
       "pebbleclash-replay: standard input, after frame 2: \"\\x1b]0;owned\\x07\" is not a fighter's flags (letters "
       "from LRJSB, or - for none)\n"},
  };
  for (const Case& c : cases) {
    const ToolRun run = runTool(c.args, c.input, true);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(run.err, c.err) << c.what;
  }
}

TEST(Replay, ProgramWritesSnapshotsAndFailsOnMissingPictures) {
  const fs::path shot = fs::path(testing::TempDir()) / "replay-shot.png";
  fs::remove(shot);
  const ToolRun ok = runTool("--map 4 --frames 2 --snapshot 1='" + shot.string() + "'");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(std::count(ok.out.begin(), ok.out.end(), '\n'), 2);
  const Image canvas = loadImage(shot.string());
  EXPECT_EQ(canvas.width(), 480);
  EXPECT_EQ(canvas.height(), 256);

  const fs::path empty = fs::path(testing::TempDir()) / "replay-empty-assets";
  fs::create_directories(empty);
  const ToolRun noPictures = runTool("--assets '" + empty.string() + "'");
  EXPECT_EQ(noPictures.status, 1);
  EXPECT_EQ(noPictures.out, "");
  EXPECT_NE(noPictures.err.find("ui/title.png"), std::string::npos) << noPictures.err;
}

// Every committed match, replayed with a controller on each fighter instead of the keys:
// the stick, d-pad, face buttons and triggers all appear, and the traces are the same.
TEST(Replay, AControllerScriptTracesLikeTheKeyScript) {
  const std::pair<std::string, std::string> keyToPad[] = {
      {"up", "pad1:south"},  {"right", "pad1:dright"}, {"left", "pad1:sleft"}, {"rctrl", "pad1:rtrigger"},
      {"down", "pad1:east"}, {"e", "pad2:south"},      {"f", "pad2:sright"},   {"s", "pad2:dleft"},
      {"space", "pad2:west"}, {"d", "pad2:ltrigger"},
  };
  std::ifstream cases(replays / "cases");
  int count = 0;
  for (std::string line; std::getline(cases, line);) {
    std::vector<std::string> args = words(line);
    if (args.empty() || args[0][0] == '#') continue;
    const std::string name = args[0];
    const std::string scriptFile = (replays / args.back()).string();
    args.erase(args.begin());
    args.pop_back();
    args.push_back("--actors");
    std::ifstream in(scriptFile);
    std::string keys, pads;
    for (std::string l; std::getline(in, l);) {
      if (const size_t hash = l.find('#'); hash != std::string::npos) l.erase(hash);
      const std::vector<std::string> w = words(l);
      if (w.empty()) continue;
      keys += w[0] + ' ' + w[1] + ' ' + w[2] + '\n';
      std::string pad;
      for (const auto& [k, p] : keyToPad)
        if (w[2] == k) pad = p;
      ASSERT_FALSE(pad.empty()) << name << ": " << l;
      pads += w[0] + ' ' + w[1] + ' ' + pad + '\n';
    }
    const std::string byKeys = trace(args, keys), byPads = trace(args, pads);
    EXPECT_NE(byKeys.find('\n'), std::string::npos);
    EXPECT_EQ(firstDifference(byKeys, byPads), "") << name;
    ++count;
  }
  EXPECT_GE(count, 8);
}

TEST(Replay, ControllerLinesParse) {
  std::istringstream in("3 down pad1:south\n4 up pad2:rtrigger # fire\n4 down e\n");
  const std::vector<ScriptEvent> e = parseScript(in, "s");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].fighter, 0);
  EXPECT_EQ(e[0].pad, PadButton::South);
  EXPECT_TRUE(e[0].down);
  EXPECT_EQ(e[1].fighter, 1);
  EXPECT_EQ(e[1].pad, PadButton::RightTrigger);
  EXPECT_FALSE(e[1].down);
  EXPECT_EQ(e[2].fighter, -1);
  EXPECT_EQ(e[2].key, SDLK_e);

  for (const auto& [script, message] : {std::pair{"1 down pad3:south\n", "s:1: unknown controller \"pad3\""},
                                        std::pair{"1 down pad1:jump\n", "s:1: unknown controller button \"jump\""},
                                        std::pair{"1 down pad2:\n", "s:1: unknown controller button \"\""},
                                        std::pair{"1 down :south\n", "s:1: unknown controller \"\""}}) {
    std::istringstream bad(script);
    try {
      parseScript(bad, "s");
      ADD_FAILURE() << script;
    } catch (const UsageError& err) {
      EXPECT_NE(std::string(err.what()).find(message), std::string::npos) << err.what();
    }
  }
}

// The still screens go through the game's own title and menu: the menu's clicks on map 6
// and skins 27 and 58 must give exactly the golden menu canvas, and the title its golden.
TEST(Replay, StillScreensAreTheGameScreensAndScaleByWholePixels) {
  const fs::path dir = fs::path(testing::TempDir()) / "replay-still";
  fs::create_directories(dir);
  const fs::path golden = fs::path(PEBBLECLASH_SOURCE) / "tests" / "golden";
  auto shoot = [&](const std::string& name, std::vector<std::string> args) {
    const fs::path file = dir / (name + ".png");
    args.push_back("--snapshot");
    args.push_back((args[1] == "match" ? "30=" : "1=") + file.string());
    trace(args, "5 down left\n10 down rctrl\n");
    return loadImage(file.string());
  };
  auto samePixels = [](const Image& a, const Image& b, int scale) {
    if (a.width() * scale != b.width() || a.height() * scale != b.height()) return false;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x)
        if (!(a.pixel(x / scale, y / scale) == b.pixel(x, y))) return false;
    return true;
  };
  EXPECT_TRUE(samePixels(loadImage((golden / "title.png").string()), shoot("title", {"--screen", "title"}), 1));
  const Image menu = shoot("menu", {"--screen", "menu", "--map", "6", "--skins", "27,58"});
  EXPECT_TRUE(samePixels(loadImage((golden / "menu.png").string()), menu, 1));
  EXPECT_TRUE(samePixels(menu, shoot("menu2x", {"--screen", "menu", "--map", "6", "--skins", "27,58", "--scale", "2"}), 2));
  // Who plays, chosen by clicks on each fighter's choice as a player would.
  const Image cpus = shoot("cpus", {"--screen", "menu", "--cpu", "1:easy", "--cpu", "2:hard"});
  for (const auto& [f, file] : {std::pair{0, "ui/player1cpuEasy.png"}, std::pair{1, "ui/player2cpuHard.png"}}) {
    const Image choice = loadImage(file);
    const PixelRect b = controlButton(f);
    int differing = 0;
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x)
        if (choice.argb(x, y) >> 24 && !(cpus.pixel(b.x + x, b.y + y) == choice.pixel(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << file;
  }
  const std::vector<std::string> fight = {"--screen", "match", "--map", "5", "--skins", "3,9", "--frames", "30"};
  std::vector<std::string> fight3x = fight;
  fight3x.insert(fight3x.end(), {"--scale", "3"});
  EXPECT_TRUE(samePixels(shoot("fight", fight), shoot("fight3x", fight3x), 3));
  fs::remove_all(dir);
}

TEST(Replay, CpuSeedLiveAndLeagueArgumentsAreChecked) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--cpu", "3"}, {"--cpu", "1:medium"}, {"--cpu", "1:"}, {"--cpu", ":hard"}, {"--cpu", "1", "--cpu", "1:easy"},
           {"--seed", "-1"}, {"--seed", "x"}, {"--seed", "18446744073709551616"}, {"--seed"}, {"--live", "3"},
           {"--live", "2,1"}, {"--live", "1,"}, {"--live", "1", "--cpu", "1"}, {"--live", "1,2", "--cpu", "2:easy"},
           {"--live", "1", "--quiet"}, {"--live", "1", "-"}, {"--screen", "title", "--cpu", "1"},
           {"--screen", "menu", "--cpu", "1:chaser"}, {"--screen", "menu", "--live", "1"}, {"--league", "0"},
           {"--league", "2", "--map", "1"}, {"--league", "2", "--cpu", "1"}, {"--league", "1", "a.replay"}}) {
    EXPECT_THROW(parseArguments(args), UsageError) << args[0] << ' ' << args.back();
  }
  const ReplayOptions o = parseArguments({"--cpu", "2:easy", "--cpu", "1", "--seed", "18446744073709551615"});
  ASSERT_EQ(o.cpus.size(), 2u);
  EXPECT_EQ(o.cpus[0], (std::pair{1, Opponent::Easy}));
  EXPECT_EQ(o.cpus[1], (std::pair{0, Opponent::Hard}));
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(parseArguments({"--live", "1,2"}).live, (std::vector<int>{0, 1}));
  EXPECT_EQ(parseArguments({"--league", "3"}).league, 3);
}

// A seed gives the power-ups kinds of its own, the same every time, and the CPU players
// their own hesitations: the whole match plays the same again. --draws still decides the
// power-ups when given too.
TEST(Replay, ASeededMatchPlaysTheSameEveryTime) {
  auto kinds = [](const std::string& t) {
    std::set<std::string> seen;
    std::istringstream in(t);
    for (std::string line; std::getline(in, line);) seen.insert(words(line).back());
    return seen;
  };
  const std::vector<std::string> seeded = {"--map", "4", "--frames", "4100", "--seed", "21", "--cpu", "1:hard", "--cpu", "2:easy"};
  const std::string once = trace(seeded);
  EXPECT_TRUE(trace(seeded) == once);
  EXPECT_GT(kinds(once).size(), 1u);
  std::vector<std::string> withDraws = seeded;
  withDraws.insert(withDraws.end(), {"--draws", "2"});
  EXPECT_EQ(kinds(trace(withDraws)), std::set<std::string>{"speed"});
  // Without a seed the power-up is the listed draw, as it always was.
  EXPECT_EQ(kinds(trace({"--map", "4", "--frames", "2100", "--cpu", "1", "--cpu", "2:easy"})), std::set<std::string>{"pistol"});
}

namespace {

// Held flags that change every few frames, for one fighter or two, as live lines.
std::vector<std::string> liveLines(size_t fighters, int count, unsigned seed) {
  std::vector<std::string> lines;
  SeededRandom random(seed);
  std::string held = fighters == 1 ? "-" : "- -";
  for (int i = 0; i < count; ++i) {
    if (random.uniform(0, 5) == 0) {
      held.clear();
      for (size_t f = 0; f < fighters; ++f) {
        std::string group;
        for (char c : std::string("LRJSB"))
          if (random.uniform(0, 2) == 0) group += c;
        held += (f ? " " : "") + (group.empty() ? "-" : group);
      }
    }
    lines.push_back(held);
  }
  return lines;
}

// The same flags as a script's key events: a line read after frame F is keys pressed and
// released in frame F's drain, so they drive frame F + 1's update.
std::string scriptOf(const std::vector<std::string>& lines, const std::vector<int>& fighters) {
  const char* keys[2][5] = {{"left", "right", "up", "rctrl", "down"}, {"s", "f", "e", "space", "d"}};
  std::string script;
  std::vector<std::string> held(fighters.size(), "");
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> groups = words(lines[i]);
    for (size_t g = 0; g < fighters.size(); ++g) {
      const std::string now = groups[g] == "-" ? "" : groups[g];
      for (int k = 0; k < 5; ++k) {
        const char letter = "LRJSB"[k];
        const bool was = held[g].find(letter) != std::string::npos, is = now.find(letter) != std::string::npos;
        if (was != is)
          script += std::to_string(i + 1) + (is ? " down " : " up ") + keys[fighters[g]][k] + "\n";
      }
      held[g] = now;
    }
  }
  return script;
}

}  // namespace

// An outside program playing live, through a pipe, gets the very trace that a script with
// the same key events gives; the end of its input ends the run.
TEST(Replay, ALiveRunTracesLikeTheScriptWithTheSameKeys) {
  struct Case {
    std::string live, args;
    std::vector<int> fighters;
  };
  for (const Case& c : {Case{"1", "--map 0 --actors", {0}}, Case{"2", "--map 5", {1}},
                        Case{"1,2", "--map 3 --actors --draws 1,3", {0, 1}},
                        Case{"1", "--map 6 --cpu 2:hard --seed 4", {0}}}) {
    SCOPED_TRACE(c.args);
    const std::vector<std::string> lines = liveLines(c.fighters.size(), 400, unsigned(c.fighters.size() * 7 + c.args.size()));
    std::string input;
    for (const std::string& l : lines) input += l + "\n";
    const ToolRun live = runTool("--live " + c.live + " " + c.args, input, true);
    EXPECT_EQ(live.status, 0) << live.err;
    const fs::path script = fs::path(testing::TempDir()) / "live-as-script.replay";
    std::ofstream(script) << scriptOf(lines, c.fighters);
    const ToolRun scripted = runTool(c.args + " --frames " + std::to_string(lines.size() + 1) + " '" + script.string() + "'");
    EXPECT_EQ(scripted.status, 0) << scripted.err;
    EXPECT_EQ(firstDifference(scripted.out, live.out), "");
  }
}

// The program on the other end takes its time: reading waits for the next line.
TEST(Replay, ALiveRunWaitsForTheNextLine) {
  const fs::path dir = fs::path(testing::TempDir()) / "replay-live-wait";
  fs::create_directories(dir);
  const std::string out = (dir / "out.txt").string();
  const std::string cmd = "(sleep 0.2; echo L; sleep 0.2; echo RJ; sleep 0.2) | '" PEBBLECLASH_REPLAY "' --live 1 --map 2 >'" +
                          out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(firstDifference(trace({"--map", "2", "--frames", "3"}, "1 down left\n2 up left\n2 down right\n2 down up\n"),
                            readFile(out)),
            "");
}

TEST(Replay, LiveInputThatIsNotFlagsIsStatusTwoNamingTheFrame) {
  struct Case {
    const char* live;
    const char* input;
    int frame;  // the frame after whose line the bad one came
  };
  for (const Case& c : {Case{"1", "L\nx\n", 2}, Case{"1", "\n", 1}, Case{"1", "LL\n", 1}, Case{"1", "-\nl\n", 2},
                        Case{"1", "L R\n", 1}, Case{"1", "--\n", 1}, Case{"1,2", "L\n", 1}, Case{"1,2", "L  R\n", 1},
                        Case{"1,2", "- - -\n", 1}, Case{"1,2", "- -\nRS J \n", 2}, Case{"2", "JSB\nR\nRX\n", 3}}) {
    const ToolRun run = runTool(std::string("--live ") + c.live + " --map 1", c.input);
    EXPECT_EQ(run.status, 2) << c.input;
    EXPECT_NE(run.err.find("after frame " + std::to_string(c.frame) + ":"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), c.frame) << c.input;
  }
}

// --sound-events only adds lines, each after its frame's line and actor lines: taken out
// again they leave the committed trace. The fall-out case reports the fall and the win in
// the frame after the line that shows health 0, and a shot wherever a bullet is new.
TEST(Replay, SoundEventsFollowTheirFrameAndAddNothingElse) {
  for (const char* name : {"fall", "powerups"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args;
    std::ifstream cases(replays / "cases");
    for (std::string line; std::getline(cases, line);)
      if (std::vector<std::string> w = words(line); !w.empty() && w[0] == name) args.assign(w.begin() + 1, w.end());
    ASSERT_FALSE(args.empty());
    args.back() = (replays / args.back()).string();
    args.push_back("--actors");
    args.push_back("--sound-events");
    std::istringstream lines(trace(args, readFile(args[args.size() - 3])));
    std::string kept, downIn, overIn, frame;
    bool afterSound = false;
    std::map<std::string, int> kinds;
    for (std::string line; std::getline(lines, line);) {
      const std::vector<std::string> w = words(line);
      if (w[0] != "sound") {
        // Only the next frame's line may follow a sound line.
        EXPECT_TRUE(!afterSound || std::isdigit(static_cast<unsigned char>(w[0][0]))) << line;
        afterSound = false;
        kept += line + "\n";
        if (std::isdigit(static_cast<unsigned char>(w[0][0]))) {
          frame = w[0];
          if (downIn.empty() && (w[3] == "0" || w[9] == "0")) downIn = frame;
        }
        continue;
      }
      afterSound = true;
      ++kinds[w.at(1)];
      const bool placed = w[1] != "win" && w[1] != "draw";
      EXPECT_EQ(w.size(), placed ? 3u : 2u) << line;
      if (w[1] == "win") overIn = frame;
    }
    EXPECT_EQ(firstDifference(readFile(replays / (std::string(name) + ".trace")), kept), "");
    if (std::string(name) == "fall") {
      EXPECT_EQ(kinds["fall"], 1);
      EXPECT_EQ(kinds["win"], 1);
      EXPECT_EQ(std::stoi(overIn), std::stoi(downIn) + 1);
    } else {
      // Four power-ups picked up, three of them made after the first; shots and bombs.
      EXPECT_EQ(kinds["powerup"], 3);
      EXPECT_EQ(kinds["pickup-pistol"] + kinds["pickup-bomb"] + kinds["pickup-speed"] + kinds["pickup-health"], 4);
      EXPECT_GT(kinds["shot"], 0);
    }
  }
}

// The state line's reals: the same text as std::to_chars gives on the desktop, for the
// values a match makes and for doubles from every corner of the range, ties between the
// fixed and scientific forms included.
TEST(Replay, RealsAreWrittenAsToCharsWritesThem) {
  std::vector<double> values = {0.0,    -0.0,   1,      4,      -3.4,    0.15,    0.075,   1e-5,   0.0001, 0.001,
                                1e21,   1e22,   1e23,   123456789012.0, 1.5e300, 5e-324, 2.2250738585072014e-308,
                                1.7976931348623157e308, 100000, 1234567, 0.3,  9007199254740993.0};
  for (double m = -3.4; m < 4; m += 0.15) values.push_back(m);  // a jump's momenta, step by step
  for (double m = -3.4; m < 4; m += 0.075) values.push_back(m);
  std::mt19937_64 bits(5);
  for (int i = 0; i < 5000; ++i) {
    const uint64_t b = bits();
    const double d = std::bit_cast<double>(b);
    if (std::isfinite(d)) values.push_back(d);
    values.push_back(double(int64_t(b >> 40)) / 1024.0);  // short fractions
  }
  for (double v : values) {
    char want[64];
    const auto [end, error] = std::to_chars(want, want + sizeof want, v);
    ASSERT_EQ(error, std::errc());
    ASSERT_EQ(shortestText(v), std::string(want, end)) << std::hexfloat << v;
  }
}

namespace {

// The trace's lines of one frame: its own line first, then what follows it up to the next.
std::vector<std::string> linesOfFrame(const std::string& t, int frame) {
  std::istringstream in(t);
  std::vector<std::string> out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (std::isdigit(static_cast<unsigned char>(line[0]))) inside = words(line)[0] == std::to_string(frame);
    if (inside) out.push_back(line);
  }
  return out;
}

}  // namespace

// --state: the line right after the frame's, and what each field means at moments a script
// sets up on map 0, where both fighters start standing on a tile, fighter 1 facing right.
TEST(Replay, StateLinesSayWhatTheFrameLineLeavesOut) {
  struct Case {
    const char* what;
    const char* script;
    int frame;
    std::vector<std::string> want;  // the frame's lines after its own
  };
  for (const Case& c : std::vector<Case>{
           {"falling onto the tile: momentum grown by one gravity, not yet standing", "", 1,
            {"state 0 0.15 0 0 0 0 0.15 0 0 0 1"}},
           {"the first ground contact, in the 8th update", "", 8, {"state 0 1 1 0 0 0 1 1 0 0 8"}},
           {"running left", "10 down left\n", 11, {"state -2 1 1 0 0 0 1 1 0 0 11"}},
           {"both arrows cancel", "10 down left\n10 down right\n", 11, {"state 0 1 1 0 0 0 1 1 0 0 11"}},
           {"the take-off: still standing, rising from the next update", "10 down up\n", 11,
            {"state 0 -3.4 1 0 0 0 1 1 0 0 11"}},
           {"in the air", "10 down up\n", 12, {"state 0 -3.25 0 0 0 0 1 1 0 0 12"}},
           {"fighter 2's shot to the right and fighter 1's bomb, each with its owner",
            "10 down space\n10 down down\n", 11,
            {"state 0 1 1 0 0 0 1 1 0 0 11", "bullet 36 200 1 2", "bomb 466 189 small 1 1"}},
           {"fighter 1's shot to the left", "10 down left\n12 down rctrl\n", 13,
            {"state -2 1 1 0 0 0 1 1 0 0 13", "bullet 434 200 0 1"}},
       }) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines =
        linesOfFrame(trace({"--map", "0", "--frames", "14", "--state", "--actors"}, c.script), c.frame);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.want);
  }
}

// Over the whole power-up replay: the timer counts 1 to 1000 and starts again with each new
// power-up; a boost shows from the frame fighter 1 takes it until the next power-up, and
// running at the boosted speed shows in the momentum from the frame after the pickup (the
// pickup ends the update, after the move). Taken out, the state lines and the
// actor lines' extra words leave the committed trace.
TEST(Replay, StateLinesFollowTheBoostsAndTheTimer) {
  const std::string t = trace({"--map", "2", "--frames", "3300", "--draws", "2,0,1,3", "--state", "--actors"},
                              readFile(replays / "powerups.replay"));
  std::istringstream in(t);
  std::string plain, kind;
  int frame = 0, speedFrames = 0, bombFrames = 0;
  bool speed = false, bomb = false;  // what fighter 1 should hold
  int runSpeed = 2;                  // what it ran at in the frame's move: before any pickup
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words(line);
    if (w[0] == "state") {
      SCOPED_TRACE(line);
      ASSERT_EQ(w.size(), 12u);
      EXPECT_EQ(std::stoi(w[11]), (frame - 1) % powerupPeriod + 1);
      EXPECT_EQ(w[4] == "1", speed);
      EXPECT_EQ(w[5] == "1", bomb);
      const int mx = std::stoi(w[1]);
      EXPECT_TRUE(mx == 0 || std::abs(mx) == runSpeed);
      speedFrames += speed;
      bombFrames += bomb;
      continue;
    }
    if (w[0] == "bullet" || w[0] == "bomb") {
      ASSERT_EQ(w.size(), w[0] == "bullet" ? 5u : 6u) << line;
      line = line.substr(0, line.rfind(' '));
      line = line.substr(0, line.rfind(' '));
    } else if (w[0] != "explosion") {
      frame = std::stoi(w[0]);
      // A new power-up takes the boosts back; the one taken shows as x -64.
      if ((frame - 1) % powerupPeriod == 0) speed = bomb = false;
      runSpeed = speed ? 3 : 2;
      const bool justTaken = w[16] == "-64" && kind != w[16] + w[17];
      if (justTaken && w[17] == "speed") speed = true;
      if (justTaken && w[17] == "bomb") bomb = true;
      kind = w[16] + w[17];
    }
    plain += line + "\n";
  }
  EXPECT_EQ(firstDifference(readFile(replays / "powerups.trace"), plain), "");
  EXPECT_GT(speedFrames, 100);
  EXPECT_GT(bombFrames, 100);
}

// --arena: every solid box in grid order (row by row, left to right, on the 16-pixel grid),
// then the spawn points and the gravity, before the first frame's line.
TEST(Replay, ArenaLinesComeFirst) {
  struct Case {
    int map;
    size_t solids;
    const char* spawn;
    const char* gravity;
  };
  for (const Case& c : {Case{0, 82, "spawn 448 192 16 192", "gravity 0.15"}, Case{3, 132, "spawn 464 80 0 80", "gravity 0.075"},
                        Case{5, 48, "spawn 464 64 0 64", "gravity 0.15"}, Case{7, 90, "spawn 464 224 0 224", "gravity 0.075"}}) {
    SCOPED_TRACE(c.map);
    std::istringstream in(trace({"--map", std::to_string(c.map), "--frames", "2", "--arena"}));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), c.solids + 4);
    std::pair<int, int> last{-1, -1};
    for (size_t i = 0; i < c.solids; ++i) {
      const std::vector<std::string> w = words(lines[i]);
      ASSERT_EQ(w.size(), 5u);
      EXPECT_EQ(w[0], "solid");
      const int x = std::stoi(w[1]), y = std::stoi(w[2]);
      EXPECT_EQ(x % 16 + y % 16, 0) << lines[i];
      EXPECT_EQ(w[3] + " " + w[4], "16 16");
      EXPECT_LT(last, std::pair(y, x)) << lines[i];
      last = {y, x};
    }
    EXPECT_EQ(lines[c.solids], c.spawn);
    EXPECT_EQ(lines[c.solids + 1], c.gravity);
    EXPECT_EQ(words(lines[c.solids + 2])[0], "1");
  }
}

// Equal footing: a program that answers each line with the very flags the built-in random
// player gives after that frame gets the very trace of --cpu 2:random. The random player
// reads nothing of the match, so its answers can be worked out ahead.
TEST(Replay, ALivePlayerActsWithTheCpusTiming) {
  const uint64_t seed = 9;
  const std::unique_ptr<Player> random = makePlayer(Opponent::Random, 1, streamSeed(seed, 2));
  const Match none;
  std::string input;
  const int lines = 300;
  for (int i = 0; i < lines; ++i) {
    const InputFlags in = random->decide(none);
    std::string group;
    if (in.left) group += 'L';
    if (in.right) group += 'R';
    if (in.jumping) group += 'J';
    if (in.shooting) group += 'S';
    if (in.throwing) group += 'B';
    input += (group.empty() ? "-" : group) + "\n";
  }
  const ToolRun live = runTool("--live 2 --map 1 --seed 9 --actors", input, true);
  EXPECT_EQ(live.status, 0) << live.err;
  const std::string cpu = trace({"--map", "1", "--seed", "9", "--actors", "--cpu", "2:random", "--frames",
                                 std::to_string(lines + 1)});
  EXPECT_EQ(firstDifference(cpu, live.out), "");
}

// The match's sound as a WAV file: 800 stereo frames a frame, silent until the first
// event's frame, each effect starting exactly at 800 times its trace line, the same bytes
// on every run; --mute changes no trace and writes the same length of silence.
TEST(Replay, WavHoldsEachFramesSoundFromItsOwnSampleFrame) {
  const fs::path dir = fs::path(testing::TempDir()) / "replay-wav";
  fs::create_directories(dir);
  const std::string script = "20 down rctrl\n21 up rctrl\n";
  const std::string args = "--map 3 --frames 60 --sound-events -";
  const ToolRun plain = runTool(args, script);
  const ToolRun loud = runTool(args + " --wav '" + (dir / "a.wav").string() + "'", script);
  const ToolRun again = runTool(args + " --wav '" + (dir / "b.wav").string() + "'", script);
  const ToolRun muted = runTool(args + " --mute --wav '" + (dir / "m.wav").string() + "'", script);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(loud.out, plain.out);
  EXPECT_EQ(muted.out, plain.out);
  EXPECT_EQ(runTool("--map 3 --frames 60 --sound-events --mute -", script).out, plain.out);

  // The shot's line: the frame after the key went down.
  const size_t shot = plain.out.find("\nsound shot ");
  ASSERT_NE(shot, std::string::npos) << plain.out;
  int frame = 0;
  for (size_t at = shot; at > 0; --at)
    if (plain.out[at - 1] == '\n' && std::isdigit(static_cast<unsigned char>(plain.out[at]))) {
      frame = std::stoi(plain.out.substr(at));
      break;
    }
  ASSERT_EQ(frame, 21);

  const std::string wav = readFile(dir / "a.wav");
  EXPECT_EQ(wav, readFile(dir / "b.wav"));
  ASSERT_EQ(wav.size(), 44u + 60u * 800u * 4u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  auto sampleAt = [&](size_t frameIndex, int channel) {
    const size_t at = 44 + frameIndex * 4 + size_t(channel) * 2;
    return int(std::int16_t(std::uint16_t(std::uint8_t(wav[at])) | std::uint16_t(std::uint8_t(wav[at + 1]) << 8)));
  };
  int before = 0, start = 0;
  for (size_t i = 0; i < 800u * 21u; ++i) before = std::max(before, std::abs(sampleAt(i, 0)));
  for (size_t i = 800u * 21u; i < 800u * 21u + 48u; ++i) start = std::max(start, std::abs(sampleAt(i, 0)));
  EXPECT_EQ(before, 0) << "nothing before the shot's frame";
  EXPECT_GT(start, 1000) << "the shot starts at once";

  const std::string silence = readFile(dir / "m.wav");
  ASSERT_EQ(silence.size(), wav.size());
  EXPECT_EQ(silence.substr(0, 44), wav.substr(0, 44));
  EXPECT_EQ(silence.find_first_not_of('\0', 44), std::string::npos);
  fs::remove_all(dir);
}
