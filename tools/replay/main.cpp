// pebbleclash-replay: runs a scripted match headless and prints a trace of every frame.
//   pebbleclash-replay [--assets DIR] [--screen match|title|menu] [--map N] [--skins A,B]
//                      [--frames N] [--draws LIST] [--actors] [--scale N]
//                      [--quiet] [--snapshot F=FILE.png]... [SCRIPT]
// A script holds one key event per line, "FRAME down|up KEY", where KEY may also be a
// controller's button ("pad1:south"); "-" reads it from stdin.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/replay/replay.h"

int main(int argc, char** argv) {
  std::vector<ScriptEvent> script;
  ReplayOptions options;
  try {
    options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (options.script == "-") {
      script = parseScript(std::cin, "standard input");
    } else if (!options.script.empty()) {
      std::ifstream in(options.script);
      if (!in || std::filesystem::is_directory(options.script))
        throw UsageError(options.script + ": cannot be read");
      script = parseScript(in, options.script);
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "pebbleclash-replay: %s\n", e.what());
    return 2;
  }

  try {
    std::filesystem::current_path(options.assets);
    const Assets assets = loadAssets();
    // The whole trace is written at the end, so a failure part way leaves no half trace.
    std::ostringstream trace;
    runReplay(options, script, assets, trace);
    std::cout << trace.str();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pebbleclash: %s\n", e.what());
    return 1;
  }
}
