// The real game started with its settings in a folder of the test's own and no display,
// for the tests of what it says on standard error at start-up and whether it plays on.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/files.h"

struct FirstLine {
  bool stillRunning = false;  // a moment after its first line
  std::string said;           // all of standard error by then
};

// Starts the game with XDG_CONFIG_HOME at `configHome`, on SDL's dummy video driver and the
// extra environment given, waits for its first line on standard error (however slow the
// machine, it comes before the window opens), then a moment more, and ends it.
inline FirstLine firstLineOfTheGame(const std::filesystem::path& configHome,
                                    const std::vector<std::pair<std::string, std::string>>& env = {}) {
  const std::filesystem::path err = configHome / "stderr.txt";
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (!freopen(err.c_str(), "w", stderr)) _exit(126);
    execl(PEBBLECLASH_GAME, PEBBLECLASH_GAME, nullptr);
    _exit(127);
  }
  FirstLine r;
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
       r.said.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    r.said = slurp(err);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  siginfo_t info{};
  r.stillRunning = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  r.said = slurp(err);
  return r;
}
