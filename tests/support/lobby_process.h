// A pebbleclash-lobby (or any server that prints its address on its first line) run by a
// test: started with its arguments, its first line read, ended by its pid. Used by the
// lobby's and the link's tests, and by online end-to-end tests.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

struct ChildProcess {
  pid_t pid = -1;
  int out = -1;                    // its standard output
  std::filesystem::path errFile;   // its standard error, as a file
  std::string firstLine;

  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { stop(SIGKILL); }

  // Starts `argv`, standard error into `errFile`, and waits up to 60 s for its first line.
  void start(const std::vector<std::string>& argv, const std::filesystem::path& err) {
    errFile = err;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      dup2(pipeFds[1], 1);
      close(pipeFds[0]);
      close(pipeFds[1]);
      if (!freopen(err.c_str(), "w", stderr)) _exit(126);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(pipeFds[1]);
    out = pipeFds[0];
    firstLine = readLine(std::chrono::seconds(60));
  }

  // One line of its standard output, "" at its end or after `limit`.
  std::string readLine(std::chrono::milliseconds limit) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    char c;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{out, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      if (read(out, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }

  std::string err() const {
    std::ifstream in(errFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Sends `signal` and reaps it; its exit status, or -1 if it died of a signal.
  int stop(int signal = SIGTERM) {
    if (pid <= 0) return -1;
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    if (out >= 0) close(out);
    out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// A lobby on 127.0.0.1 with a port of its own; `url` is where to connect.
struct LobbyProcess : ChildProcess {
  std::string url;
  int port = 0;
  LobbyProcess(const std::string& program, const std::vector<std::string>& flags, const std::filesystem::path& err) {
    std::vector<std::string> argv{program, "--listen", "127.0.0.1:0"};
    argv.insert(argv.end(), flags.begin(), flags.end());
    start(argv, err);
    const std::string prefix = "listening on ws://127.0.0.1:";
    if (firstLine.rfind(prefix, 0) != 0) throw std::runtime_error("the lobby said \"" + firstLine + "\"");
    port = std::stoi(firstLine.substr(prefix.size()));
    url = "ws://127.0.0.1:" + std::to_string(port);
  }
};
