// pebbleclash-replay: runs a scripted match headless and prints a trace of every frame.
//   pebbleclash-replay [--assets DIR] [--screen match|title|menu] [--map N] [--skins A,B]
//                      [--frames N] [--draws LIST] [--actors] [--state] [--arena]
//                      [--sound-events] [--scale N]
//                      [--quiet] [--snapshot F=FILE.png]... [--cpu N[:easy|hard]]...
//                      [--seed S] [--live 1|2|1,2] [--wav FILE.wav] [--mute]
//                      [--sync-test N] [SCRIPT]
//   pebbleclash-replay --online URL --host [--map N] [--cpu 1[:easy|hard]] [--seed S] --frames F
//                      [--record FILE] [--actors] [--snapshot F=FILE.png]...
//   pebbleclash-replay --online URL --join CODE [--cpu 2[:easy|hard]] --frames F [--record FILE] ...
//   pebbleclash-replay --effect-digests
//   pebbleclash-replay [--assets DIR] --league ROUNDS
// A script holds one key event per line, "FRAME down|up KEY", where KEY may also be a
// controller's button ("pad1:south"); "-" reads it from stdin. With --live, stdin carries
// the live fighters' flags instead, one line after each frame.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <chrono>
#include <memory>
#include <thread>

#include "tools/replay/online.h"
#include "tools/replay/replay.h"
#ifdef PEBBLECLASH_HAVE_NET
#include "net/ws_link.h"
#endif

namespace {

// An online match at the game's pace, 60 frames a second on this machine's steady clock,
// through the desktop's WebSocket to the lobby.
#ifdef PEBBLECLASH_HAVE_NET
int playOnline(const ReplayOptions& options, const Assets& assets) {
  const std::unique_ptr<Link> link = connectLink(options.online);
  OnlinePeer peer(options, assets, *link, std::cout, std::cout);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto period = std::chrono::duration<double, std::milli>(1000.0 / 60);
  for (long t = 1;; ++t) {
    const double now = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!peer.tick(now)) break;
    if (options.stats && t % 600 == 0) std::fprintf(stderr, "%s\n", peer.statsLine().c_str());
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * double(t)));
  }
  if (options.stats) std::fprintf(stderr, "%s\n", peer.statsLine().c_str());
  return 0;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<ScriptEvent> script;
  ReplayOptions options;
  try {
    options = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
#ifndef PEBBLECLASH_HAVE_NET
    // Refused before anything is read: neither the node build nor the tool built alone for
    // another processor has the WebSocket client.
    if (!options.online.empty()) throw UsageError("--online is the desktop tool's: this build has no network");
#endif
    std::optional<uint64_t> seed;
    if (options.script == "-") {
      script = parseScript(std::cin, "standard input", &seed);
    } else if (!options.script.empty()) {
      std::ifstream in(options.script);
      if (!in || std::filesystem::is_directory(options.script))
        throw UsageError(options.script + ": cannot be read");
      script = parseScript(in, options.script, &seed);
    }
    // A recorded online match's seed, unless the command line gives one.
    if (seed && !options.seed) options.seed = seed;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "pebbleclash-replay: %s\n", e.what());
    return 2;
  }

  if (options.effectDigests) {
    writeEffectDigests(std::cout);
    return 0;
  }
  try {
    std::filesystem::current_path(options.assets);
    const Assets assets = loadAssets();
#ifdef PEBBLECLASH_HAVE_NET
    if (!options.online.empty()) return playOnline(options, assets);
#endif
    if (options.league > 0) {
      const unsigned cores = std::thread::hardware_concurrency();
      return runLeague(options.league, assets, std::cout, cores ? int(cores) : 1) == 0 ? 0 : 1;
    }
    if (!options.live.empty()) {
      // Live: every frame goes out as soon as it is done, since the other side waits for it.
      runReplay(options, script, assets, std::cout, &std::cin);
      return 0;
    }
    // The whole trace is written at the end, so a failure part way leaves no half trace.
    std::ostringstream trace;
    runReplay(options, script, assets, trace);
    std::cout << trace.str();
    return 0;
  } catch (const OnlineError& e) {
    std::cout.flush();
    std::fprintf(stderr, "pebbleclash-replay: %s\n", e.what());
    return 1;
  } catch (const SyncMismatch& e) {
    std::fprintf(stderr, "pebbleclash-replay: %s\n", e.what());
    return 1;
  } catch (const UsageError& e) {
    std::cout.flush();
    std::fprintf(stderr, "pebbleclash-replay: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pebbleclash: %s\n", e.what());
    return 1;
  }
}
