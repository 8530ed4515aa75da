// pebbleclash-bench-lobby: how far one lobby goes. Starts pebbleclash-lobby on one core of
// its own, fills it with rooms of two players that each send a game message 60 times a
// second, and prints the relay delay's percentiles, the lobby's memory a room and its share
// of its core. A measurement, not a test: run by hand, it ends by itself.
//   pebbleclash-bench-lobby [--lobby PROGRAM] [--rooms N] [--rate HZ] [--seconds S]
//                           [--threads T] [--bytes B] [--spin 1] [--steer CORES] [--floor 1]
// --floor 1 measures, in the lobby's place, the least any relay can do on this machine's
// kernel: plain TCP with no WebSocket, one read and one write a message, on the same core
// with the same load, so that the lobby's figures can be read against what no code of its
// own could beat.
// --steer (as root) has the loopback's receiving half run on CORES other cores than the
// lobby's, as it runs on the players' own machines across a network, and puts the
// loopback's setting back as it was however the run ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/lobby_protocol.h"

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

struct Settings {
  std::string lobby = PEBBLECLASH_LOBBY;
  int rooms = 1000;
  int rate = 60;
  int seconds = 20;
  int threads = 0;  // 0: the cores but the lobby's, at most 6
  int bytes = 24;   // an Inputs message with a few frames of flags is about this size
  bool spin = false;
  bool floor = false;  // a bare TCP relay in the lobby's place
  int steer = 0;  // cores that take the loopback's receiving half; 0: the lobby's own
  std::string steeredTo;  // the mask written, once written
};

// Receive Packet Steering on the loopback: which cores run the receiving half of what is
// sent on it. Unset (all zero), the sender's own core does, inside its send.
constexpr const char* loopbackSteering = "/sys/class/net/lo/queues/rx-0/rps_cpus";

// Relay delays in microseconds, one bucket each up to a second.
struct Histogram {
  std::vector<uint64_t> counts = std::vector<uint64_t>(1'000'001, 0);
  uint64_t total = 0;
  void add(int64_t us) {
    counts[size_t(std::clamp<int64_t>(us, 0, 1'000'000))]++;
    total++;
  }
  void merge(const Histogram& o) {
    for (size_t i = 0; i < counts.size(); ++i) counts[i] += o.counts[i];
    total += o.total;
  }
  double percentile(double p) const {
    const uint64_t want = std::min<uint64_t>(total ? total - 1 : 0, uint64_t(double(total) * p / 100.0));
    uint64_t seen = 0;
    for (size_t i = 0; i < counts.size(); ++i)
      if ((seen += counts[i]) > want) return double(i) / 1000.0;
    return 1000.0;
  }
};

struct Worker;

struct Player : std::enable_shared_from_this<Player> {
  Player(Worker& worker, asio::io_context& io) : worker(worker), ws(io), timer(io) {}
  Worker& worker;
  websocket::stream<beast::tcp_stream> ws;
  asio::steady_timer timer;
  beast::flat_buffer buffer;
  std::string message;
  bool writing = false;
  std::function<void(const std::string&)> onLine;

  void connect(const tcp::endpoint& to, std::function<void()> done) {
    auto self = shared_from_this();
    beast::get_lowest_layer(ws).async_connect(to, [self, done](beast::error_code ec) {
      if (ec) return std::fprintf(stderr, "connect: %s\n", ec.message().c_str()), void();
      beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true));
      self->ws.async_handshake("127.0.0.1", "/", [self, done](beast::error_code e) {
        if (e) return std::fprintf(stderr, "handshake: %s\n", e.message().c_str()), void();
        self->read();
        done();
      });
    });
  }
  void say(const std::string& line) {
    auto text = std::make_shared<std::string>(line);
    ws.text(true);
    writing = true;
    auto self = shared_from_this();
    ws.async_write(asio::buffer(*text), [self, text](beast::error_code, size_t) { self->writing = false; });
  }
  void read();
  void tick(Clock::time_point at, Clock::duration period);
};

struct Worker {
  asio::io_context io{1};
  Histogram delays;
  std::atomic<bool> measuring{false};
  std::atomic<uint64_t> sent{0}, received{0}, skipped{0};
  std::vector<std::shared_ptr<Player>> players;
};

void Player::read() {
  auto self = shared_from_this();
  ws.async_read(buffer, [self](beast::error_code ec, size_t) {
    if (ec) return;
    const auto now = Clock::now();
    if (self->ws.got_text()) {
      const std::string line = beast::buffers_to_string(self->buffer.data());
      if (self->onLine) self->onLine(line);
    } else if (self->buffer.size() >= sizeof(int64_t)) {
      int64_t then = 0;
      std::memcpy(&then, self->buffer.data().data(), sizeof then);
      self->worker.received++;
      if (self->worker.measuring)
        self->worker.delays.add(std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() - then);
    }
    self->buffer.consume(self->buffer.size());
    self->read();
  });
}

void Player::tick(Clock::time_point at, Clock::duration period) {
  timer.expires_at(at);
  auto self = shared_from_this();
  timer.async_wait([self, at, period](beast::error_code ec) {
    if (ec) return;
    if (self->writing) {
      self->worker.skipped++;
    } else {
      const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
      std::memcpy(self->message.data(), &now, sizeof now);
      self->writing = true;
      self->ws.binary(true);
      self->worker.sent++;
      self->ws.async_write(asio::buffer(self->message), [self](beast::error_code, size_t) { self->writing = false; });
    }
    self->tick(at + period, period);
  });
}

long rssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(all.substr(all.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) stime = std::stol(f);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The cores this process may use; the lobby takes the last, the players the others.
std::vector<int> allowedCores() {
  cpu_set_t allowed;
  sched_getaffinity(0, sizeof allowed, &allowed);
  std::vector<int> cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cores.push_back(c);
  return cores;
}

// A CPU mask as the kernel reads it: hex, a comma between each 32 cores.
std::string cpuMask(const std::vector<int>& cores) {
  std::vector<uint32_t> words(1, 0);
  for (int c : cores) {
    if (size_t(c / 32) >= words.size()) words.resize(size_t(c / 32) + 1, 0);
    words[size_t(c / 32)] |= 1u << (c % 32);
  }
  std::string text;
  char word[9];
  for (size_t i = words.size(); i-- > 0;) {
    std::snprintf(word, sizeof word, i + 1 == words.size() ? "%x" : "%08x", words[i]);
    text += (text.empty() ? "" : ",") + std::string(word);
  }
  return text;
}

bool writeFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  const bool whole = write(fd, text.data(), text.size()) == ssize_t(text.size());
  return close(fd) == 0 && whole;
}

int runBench(Settings s);

// Runs the measurement in a child with the loopback steered to `cores`, and puts the setting
// back once the child has ended, whatever ended it; SIGINT, SIGTERM and SIGHUP meanwhile go
// to the child, so that they too end with the setting restored.
int steered(const Settings& s, const std::vector<int>& cores) {
  std::ifstream in(loopbackSteering);
  std::string saved;
  if (!std::getline(in, saved)) {
    std::fprintf(stderr, "pebbleclash-bench-lobby: --steer cannot read %s\n", loopbackSteering);
    return 1;
  }
  sigset_t signals;
  sigemptyset(&signals);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&signals, sig);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &signals, &before);
  const std::string mask = cpuMask(cores);
  if (!writeFile(loopbackSteering, mask)) {
    std::fprintf(stderr, "pebbleclash-bench-lobby: --steer cannot write %s\n", loopbackSteering);
    return 1;
  }
  std::fprintf(stderr, "pebbleclash-bench-lobby: the loopback's receiving half on cores %s (was %s)\n", mask.c_str(),
               saved.c_str());
  const pid_t child = fork();
  if (child == 0) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    Settings inner = s;
    inner.steer = 0;
    inner.steeredTo = mask;
    std::fflush(stdout);
    const int status = runBench(inner);
    std::fflush(stdout);
    _exit(status);
  }
  int status = 1;
  if (child > 0) {
    for (;;) {
      int sig = 0;
      if (sigwait(&signals, &sig) != 0) continue;
      if (sig != SIGCHLD) {
        kill(child, SIGTERM);
        continue;
      }
      int wstatus = 0;
      const pid_t ended = waitpid(child, &wstatus, WNOHANG);
      if (ended == child) {
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1;
        break;
      }
    }
  }
  const bool restored = writeFile(loopbackSteering, saved);
  std::fprintf(stderr, restored ? "pebbleclash-bench-lobby: the loopback's steering is back to %s\n"
                                : "pebbleclash-bench-lobby: COULD NOT put %s back; write it by hand\n",
               restored ? saved.c_str() : (saved + " into " + loopbackSteering).c_str());
  return restored ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--lobby") s.lobby = v;
    else if (a == "--rooms") s.rooms = std::stoi(v);
    else if (a == "--rate") s.rate = std::stoi(v);
    else if (a == "--seconds") s.seconds = std::stoi(v);
    else if (a == "--threads") s.threads = std::stoi(v);
    else if (a == "--spin") s.spin = v != "0";
    else if (a == "--floor") s.floor = v != "0";
    else if (a == "--steer") s.steer = std::stoi(v);
    else if (a == "--bytes") s.bytes = std::max(8, std::min(int(maxGameMessageBytes), std::stoi(v)));
    else return std::fprintf(stderr, "pebbleclash-bench-lobby: unknown argument %s\n", a.c_str()), 2;
  }
  if (s.steer > 0) {
    if (geteuid() != 0) {
      std::fprintf(stderr, "pebbleclash-bench-lobby: --steer writes %s, which only root may do\n", loopbackSteering);
      return 2;
    }
    std::vector<int> cores = allowedCores();
    if (cores.size() < 2) {
      std::fprintf(stderr, "pebbleclash-bench-lobby: --steer needs a core besides the lobby's\n");
      return 2;
    }
    cores.pop_back();  // the lobby's
    cores.resize(std::min(cores.size(), size_t(s.steer)));
    return steered(s, cores);
  }
  return runBench(s);
}

namespace {

void raiseFileLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

void pinTo(int core) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  sched_setaffinity(0, sizeof one, &one);
}

int64_t nowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// What the players saw over the measured seconds, and what the relaying process spent.
struct Window {
  double wall = 0, cpu = 0;
  uint64_t sent = 0, received = 0, skipped = 0;
  long rssPeak = 0;
  Histogram delays;
};

Window measure(std::vector<std::unique_ptr<Worker>>& workers, pid_t relay, int seconds) {
  Window m;
  for (auto& w : workers) w->measuring = true;
  uint64_t sent0 = 0, received0 = 0;
  for (auto& w : workers) sent0 += w->sent, received0 += w->received;
  const double cpu0 = cpuSeconds(relay);
  const auto t0 = Clock::now();
  m.rssPeak = rssKiB(relay);
  for (int i = 0; i < seconds * 10; ++i) {
    std::this_thread::sleep_for(100ms);
    m.rssPeak = std::max(m.rssPeak, rssKiB(relay));
  }
  for (auto& w : workers) w->measuring = false;
  m.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  m.cpu = cpuSeconds(relay) - cpu0;
  for (auto& w : workers) m.sent += w->sent, m.received += w->received, m.skipped += w->skipped;
  m.sent -= sent0;
  m.received -= received0;
  return m;
}

// The lines both kinds of relay print alike; `unsent` names the sends the players skipped.
void printWindow(Window& m, const std::vector<std::unique_ptr<Worker>>& workers, const char* unsent) {
  for (auto& w : workers) m.delays.merge(w->delays);
  std::printf("relayed %.0f messages a second (%.0f sent), %llu %s\n", double(m.received) / m.wall,
              double(m.sent) / m.wall, (unsigned long long)m.skipped, unsent);
  const Histogram& all = m.delays;
  std::printf("relay delay, ms: p50 %.3f  p99 %.3f  p99.9 %.3f  max %.3f  (%llu messages)\n", all.percentile(50),
              all.percentile(99), all.percentile(99.9), all.percentile(100), (unsigned long long)all.total);
}

// ---- The floor: a bare relay and bare players ----------------------------------------------

// Takes 2 * rooms connections, each of which first names its place (room * 2 + side) in four
// bytes, then passes what either side of a room sends to the other: edge-triggered, each
// socket read until a read comes short (on TCP, nothing is left then), and all of each read
// written to the partner at once. Ends with status 0 on SIGTERM or SIGINT.
[[noreturn]] void bareRelay(int listener, int rooms) {
  const int places = 2 * rooms;
  std::vector<int> byPlace(size_t(places), -1);
  for (int k = 0; k < places; ++k) {
    const int fd = accept(listener, nullptr, nullptr);
    uint32_t place = 0;
    if (fd < 0 || recv(fd, &place, sizeof place, MSG_WAITALL) != ssize_t(sizeof place) || place >= uint32_t(places) ||
        byPlace[place] >= 0)
      _exit(1);
    byPlace[place] = fd;
  }
  std::vector<int> partner(size_t(*std::max_element(byPlace.begin(), byPlace.end()) + 1), -1);
  const int poll = epoll_create1(0);
  for (int p = 0; p < places; ++p) {
    const int fd = byPlace[size_t(p)];
    partner[size_t(fd)] = byPlace[size_t(p ^ 1)];
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    epoll_event e{};
    e.events = EPOLLIN | EPOLLET;
    e.data.fd = fd;
    epoll_ctl(poll, EPOLL_CTL_ADD, fd, &e);
  }
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigprocmask(SIG_BLOCK, &ending, nullptr);
  const int told = signalfd(-1, &ending, 0);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = told;
  epoll_ctl(poll, EPOLL_CTL_ADD, told, &e);
  static char buffer[64 * 1024];
  epoll_event events[128];
  for (;;) {
    const int n = epoll_wait(poll, events, 128, -1);
    for (int i = 0; i < n; ++i) {
      const int fd = events[i].data.fd;
      if (fd == told) _exit(0);
      for (;;) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
          const ssize_t put = send(partner[size_t(fd)], buffer + at, size_t(got - at), MSG_NOSIGNAL);
          if (put > 0) at += put;
          else if (errno != EAGAIN) break;
        }
        if (got < ssize_t(sizeof buffer)) break;
      }
    }
  }
}

struct BarePlayer {
  int fd = -1;
  int64_t due = 0;  // microseconds, as nowMicros
  std::string begun;  // the start of a message whose rest has not come yet
};

// One thread's share of the bare players: each sends its message when due, stamped with the
// time, and every message read gives a delay. Spins, or waits in epoll for the next send.
void barePlayers(Worker& w, std::vector<BarePlayer>& players, const Settings& s, const std::atomic<bool>& stop) {
  const int poll = epoll_create1(0);
  for (size_t k = 0; k < players.size(); ++k) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.u64 = k;
    epoll_ctl(poll, EPOLL_CTL_ADD, players[k].fd, &e);
  }
  const int64_t period = 1'000'000 / s.rate;
  const size_t size = size_t(s.bytes);
  std::string message(size, 'f');
  std::vector<char> buffer(16 * 1024);
  epoll_event events[256];
  while (!stop) {
    const int64_t now = nowMicros();
    int64_t next = now + 100'000;
    for (BarePlayer& p : players) {
      if (p.due <= now) {
        const int64_t stamp = nowMicros();
        std::memcpy(message.data(), &stamp, sizeof stamp);
        if (send(p.fd, message.data(), size, MSG_NOSIGNAL) == ssize_t(size)) w.sent++;
        else w.skipped++;
        p.due += period;
      }
      next = std::min(next, p.due);
    }
    const int64_t wait = s.spin ? 0 : std::max<int64_t>(0, next - nowMicros());
    const timespec timeout{time_t(wait / 1'000'000), long(wait % 1'000'000) * 1000};
    int n = epoll_pwait2(poll, events, 256, &timeout, nullptr);
    if (n < 0 && errno == ENOSYS) n = epoll_wait(poll, events, 256, int((wait + 999) / 1000));  // before Linux 5.11
    for (int i = 0; i < n; ++i) {
      BarePlayer& p = players[size_t(events[i].data.u64)];
      const ssize_t got = recv(p.fd, buffer.data(), buffer.size(), 0);
      if (got <= 0) continue;
      const int64_t at = nowMicros();
      p.begun.append(buffer.data(), size_t(got));
      size_t used = 0;
      for (; used + size <= p.begun.size(); used += size) {
        int64_t then = 0;
        std::memcpy(&then, p.begun.data() + used, sizeof then);
        w.received++;
        if (w.measuring) w.delays.add(at - then);
      }
      p.begun.erase(0, used);
    }
  }
}

// The same load as runBench's, on the bare relay in the lobby's place.
int runFloor(Settings s) {
  raiseFileLimit();
  std::vector<int> cores = allowedCores();
  const int relayCore = cores.back();
  if (cores.size() > 1) cores.pop_back();
  if (s.threads <= 0) s.threads = std::min<int>(6, int(cores.size()));

  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof where;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
      listen(listener, 4096) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&where), &length) != 0) {
    std::fprintf(stderr, "pebbleclash-bench-lobby: cannot listen on 127.0.0.1: %s\n", std::strerror(errno));
    return 1;
  }
  const auto started = Clock::now();
  const pid_t relay = fork();
  if (relay == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    pinTo(relayCore);
    bareRelay(listener, s.rooms);
  }
  close(listener);

  std::vector<std::unique_ptr<Worker>> workers;
  std::vector<std::vector<BarePlayer>> shares(size_t(s.threads));
  for (int t = 0; t < s.threads; ++t) workers.push_back(std::make_unique<Worker>());
  std::mt19937 random(1);
  const int64_t go = nowMicros() + 2'000'000;
  for (uint32_t place = 0; place < uint32_t(2 * s.rooms); ++place) {
    BarePlayer p;
    p.fd = socket(AF_INET, SOCK_STREAM, 0);
    if (p.fd < 0 || connect(p.fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
        send(p.fd, &place, sizeof place, MSG_NOSIGNAL) != ssize_t(sizeof place)) {
      std::fprintf(stderr, "pebbleclash-bench-lobby: player %u could not reach the relay: %s\n", place,
                   std::strerror(errno));
      kill(relay, SIGKILL);
      waitpid(relay, nullptr, 0);
      return 1;
    }
    const int one = 1;
    setsockopt(p.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(p.fd, F_SETFL, fcntl(p.fd, F_GETFL) | O_NONBLOCK);
    p.due = go + std::uniform_int_distribution<int64_t>(0, 1'000'000 / s.rate)(random);
    // A room's two players on one thread, as the lobby's load puts them.
    shares[(place / 2) % size_t(s.threads)].push_back(std::move(p));
  }
  const double setupSeconds = std::chrono::duration<double>(Clock::now() - started).count();

  cpu_set_t others;
  CPU_ZERO(&others);
  for (int c : cores) CPU_SET(c, &others);
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < s.threads; ++t)
    threads.emplace_back([&, t] {
      sched_setaffinity(0, sizeof others, &others);
      barePlayers(*workers[size_t(t)], shares[size_t(t)], s, stop);
    });
  std::this_thread::sleep_until(started + 4s);  // the first sends, then warming up
  Window m = measure(workers, relay, s.seconds);
  kill(relay, SIGTERM);
  int status = 0;
  waitpid(relay, &status, 0);
  stop = true;
  for (auto& t : threads) t.join();
  for (auto& share : shares)
    for (BarePlayer& p : share) close(p.fd);

  std::printf("the floor: a bare relay (plain TCP, no WebSocket, a read and a write a message) on core %d, "
              "%d rooms, %d players at %d messages a second of %d bytes, %d player threads\n",
              relayCore, s.rooms, 2 * s.rooms, s.rate, s.bytes, s.threads);
  std::printf("loopback's receiving half: %s\n",
              s.steeredTo.empty() ? "in the sender's send" : ("on cores " + s.steeredTo).c_str());
  std::printf("players connected in %.2f s\n", setupSeconds);
  printWindow(m, workers, "sends short");
  std::printf("relay's CPU: %.0f %% of its core\n", 100.0 * m.cpu / m.wall);
  std::printf("relay ended with status %d; whole run %.1f s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              std::chrono::duration<double>(Clock::now() - started).count());
  return 0;
}

int runBench(Settings s) {
  if (s.floor) return runFloor(s);
  raiseFileLimit();

  // The lobby on the last core allowed, the players on the others.
  std::vector<int> cores = allowedCores();
  const int lobbyCore = cores.back();
  if (cores.size() > 1) cores.pop_back();
  if (s.threads <= 0) s.threads = std::min<int>(6, int(cores.size()));

  int out[2];
  if (pipe(out) != 0) return 1;
  const pid_t lobby = fork();
  if (lobby == 0) {
    // However the measurement ends, the lobby ends with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    pinTo(lobbyCore);
    dup2(out[1], 1);
    close(out[0]);
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execl(s.lobby.c_str(), s.lobby.c_str(), "--listen", "127.0.0.1:0", nullptr);
    _exit(127);
  }
  close(out[1]);
  std::string first;
  for (char c; read(out[0], &c, 1) == 1 && c != '\n';) first += c;
  const std::string prefix = "listening on ws://127.0.0.1:";
  if (first.rfind(prefix, 0) != 0) {
    std::fprintf(stderr, "pebbleclash-bench-lobby: the lobby said \"%s\"\n", first.c_str());
    kill(lobby, SIGKILL);
    waitpid(lobby, nullptr, 0);
    return 1;
  }
  const tcp::endpoint to(asio::ip::make_address("127.0.0.1"), uint16_t(std::stoi(first.substr(prefix.size()))));
  const auto started = Clock::now();
  std::this_thread::sleep_for(200ms);
  const long rssEmpty = rssKiB(lobby);

  cpu_set_t others;
  CPU_ZERO(&others);
  for (int c : cores) CPU_SET(c, &others);
  std::vector<std::unique_ptr<Worker>> workers;
  for (int t = 0; t < s.threads; ++t) workers.push_back(std::make_unique<Worker>());
  std::atomic<int> paired{0};
  // Rooms are opened a hundred at a time, as a crowd arrives rather than in one instant.
  for (int r = 0; r < s.rooms; ++r) {
    Worker& w = *workers[size_t(r % s.threads)];
    auto host = std::make_shared<Player>(w, w.io), guest = std::make_shared<Player>(w, w.io);
    host->message.assign(size_t(s.bytes), 'h');
    guest->message.assign(size_t(s.bytes), 'g');
    w.players.push_back(host);
    w.players.push_back(guest);
    host->onLine = [&paired, guest, to](const std::string& line) {
      if (line.rfind("ROOM ", 0) == 0) {
        const std::string code = line.substr(5);
        guest->onLine = [&paired](const std::string& l) {
          if (l == "PAIRED") paired++;
        };
        guest->connect(to, [guest, code] { guest->say("JOIN " + code + " " + std::to_string(lobbyVersion)); });
      }
    };
    asio::post(w.io, [host, to] { host->connect(to, [host] { host->say("HOST " + std::to_string(lobbyVersion)); }); });
  }
  // The players poll rather than sleep: on loopback, a message to a sleeping player makes the
  // lobby's own send pay for waking that player's thread, which a player across a network
  // costs the lobby nothing.
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (auto& w : workers)
    threads.emplace_back([&w, &others, &stop, spin = s.spin] {
      sched_setaffinity(0, sizeof others, &others);
      auto guard = asio::make_work_guard(w->io);
      if (!spin) return void(w->io.run());
      while (!stop) w->io.poll();
    });
  while (paired < s.rooms && Clock::now() - started < 30s) std::this_thread::sleep_for(10ms);
  if (paired < s.rooms) std::fprintf(stderr, "pebbleclash-bench-lobby: only %d of %d rooms paired\n", paired.load(), s.rooms);
  const double setupSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  const long rssPaired = rssKiB(lobby);

  // Every player sends at the rate, each at a phase of its own.
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / s.rate));
  std::mt19937 random(1);
  const auto go = Clock::now() + 50ms;
  for (auto& w : workers)
    for (auto& p : w->players) {
      const auto at = go + std::chrono::microseconds(std::uniform_int_distribution<int>(0, int(1e6 / s.rate))(random));
      asio::post(w->io, [p, at, period] { p->tick(at, period); });
    }
  std::this_thread::sleep_for(2s);  // warming up
  Window m = measure(workers, lobby, s.seconds);
  const long rssPeak = std::max(rssPaired, m.rssPeak);

  kill(lobby, SIGTERM);
  int status = 0;
  waitpid(lobby, &status, 0);
  stop = true;
  for (auto& w : workers) w->io.stop();
  for (auto& t : threads) t.join();

  std::printf("lobby on core %d, %d rooms, %d players at %d messages a second of %d bytes, %d player threads\n", lobbyCore,
              s.rooms, 2 * s.rooms, s.rate, s.bytes, s.threads);
  std::printf("loopback's receiving half: %s\n",
              s.steeredTo.empty() ? "in the sender's send" : ("on cores " + s.steeredTo).c_str());
  std::printf("rooms paired in %.2f s\n", setupSeconds);
  printWindow(m, workers, "sends skipped behind a busy socket");
  std::printf("lobby's memory: %ld KiB empty, %ld KiB with the rooms paired, %ld KiB at most while relaying: "
              "%.1f KiB a room\n",
              rssEmpty, rssPaired, rssPeak, double(rssPeak - rssEmpty) / s.rooms);
  std::printf("lobby's CPU: %.0f %% of its core\n", 100.0 * m.cpu / m.wall);
  std::printf("lobby ended with status %d; whole run %.1f s\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              std::chrono::duration<double>(Clock::now() - started).count());
  return 0;
}

}  // namespace
