// The real program on a copy of the pictures with one of them spoilt in every way a
// packager or a modder could spoil it: it must end with status 1 and one line naming the
// file, soon, and without a big allocation. Theme pictures are read in the menu, so those
// cases drive the game past the title with real key presses under a private Xvfb.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAsan = true;
#else
constexpr bool underAsan = false;
#endif

using Bytes = std::string;

Bytes readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(b.data(), std::streamsize(b.size()));
}

uint32_t crc32(const Bytes& data, size_t from, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = from; i < from + n; ++i) {
    c ^= uint8_t(data[i]);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

void putBigEndian(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + size_t(k)] = char(v >> (24 - 8 * k));
}

// The same picture with its header claiming another size, its checksum made good again so
// that only the size is wrong.
Bytes withSize(Bytes png, uint32_t w, uint32_t h) {
  putBigEndian(png, 16, w);
  putBigEndian(png, 20, h);
  putBigEndian(png, 29, crc32(png, 12, 4 + 13));
  return png;
}

// Offset of the first IDAT chunk's data.
size_t idatData(const Bytes& png) {
  size_t at = 8;
  while (at + 8 <= png.size()) {
    const uint32_t n = (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                       (uint32_t(uint8_t(png[at + 2])) << 8) | uint8_t(png[at + 3]);
    if (png.compare(at + 4, 4, "IDAT") == 0) return at + 8;
    at += 12 + n;
  }
  return png.size();
}

Bytes fromBytes(std::initializer_list<uint8_t> b) { return Bytes(b.begin(), b.end()); }

// A 1 x 1 GIF and a 1 x 1 BMP, as another program would write them.
// Offset of the first IDAT chunk's checksum.
size_t idatEnd(const Bytes& png) {
  const size_t data = idatData(png);
  const uint32_t n = (uint32_t(uint8_t(png[data - 8])) << 24) | (uint32_t(uint8_t(png[data - 7])) << 16) |
                     (uint32_t(uint8_t(png[data - 6])) << 8) | uint8_t(png[data - 5]);
  return data + n;
}

const Bytes gif1x1 = fromBytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff, 0, 0, 0, ',', 0,
                                0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 'D', 1, 0, ';'});
const Bytes bmp1x1 = fromBytes({'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                                1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0xff, 0});

// One way to spoil the file at `target`, given the good picture's bytes.
struct Spoil {
  const char* what;
  std::function<void(const fs::path& target, const Bytes& good)> apply;
};

std::vector<Spoil> spoils() {
  auto write = [](auto make) { return [make](const fs::path& t, const Bytes& g) { writeAll(t, make(g)); }; };
  return {
      {"missing", [](const fs::path& t, const Bytes&) { fs::remove(t); }},
      {"empty", write([](const Bytes&) { return Bytes(); })},
      {"cut inside the signature", write([](const Bytes& g) { return g.substr(0, 5); })},
      {"cut inside the header", write([](const Bytes& g) { return g.substr(0, 20); })},
      {"cut right after the header", write([](const Bytes& g) { return g.substr(0, 33); })},
      {"cut inside the pixel data", write([](const Bytes& g) { return g.substr(0, idatData(g) + 40); })},
      {"cut halfway", write([](const Bytes& g) { return g.substr(0, g.size() / 2); })},
      {"cut before the end chunk", write([](const Bytes& g) { return g.substr(0, g.size() - 12); })},
      {"last byte cut", write([](const Bytes& g) { return g.substr(0, g.size() - 1); })},
      {"wrong signature", write([](Bytes g) { g[1] = 'Q'; return g; })},
      {"damaged pixel data", write([](Bytes g) { g[idatData(g) + 3] ^= 0x5a; return g; })},
      {"bad pixel-data checksum", write([](Bytes g) { g[idatEnd(g)] ^= 0x01; return g; })},
      {"bad header checksum", write([](Bytes g) { g[29] ^= 0x01; return g; })},
      {"header claims 100000 x 100000", write([](const Bytes& g) { return withSize(g, 100000, 100000); })},
      // Small enough for malloc to grant, big enough to show in resident memory if it were.
      {"header claims 5000 x 5000", write([](const Bytes& g) { return withSize(g, 5000, 5000); })},
      {"header claims 0 x 16", write([](const Bytes& g) { return withSize(g, 0, 16); })},
      {"header claims 16 x 0", write([](const Bytes& g) { return withSize(g, 16, 0); })},
      {"a directory", [](const fs::path& t, const Bytes&) { fs::remove(t); fs::create_directory(t); }},
      {"a GIF renamed", write([](const Bytes&) { return gif1x1; })},
      {"a BMP renamed", write([](const Bytes&) { return bmp1x1; })},
      {"unreadable (mode 000)", [](const fs::path& t, const Bytes&) { fs::permissions(t, fs::perms::none); }},
  };
}

// How a case reaches the picture: start-up reads it at once; the menu reads a theme after
// Space (Jungle, the map selected at start) or after a click on a map button.
enum class Reach { AtStart, AfterSpace, AfterOceanClick };

struct Target {
  const char* name;
  const char* path;
  Reach reach;
};

const Target targets[] = {
    // Not the title: the game takes a folder for its data by the title picture being there,
    // so a folder without one is not the game's, and the search goes on elsewhere.
    {"menu", "ui/menu.png", Reach::AtStart},
    {"icon", "ui/logo.png", Reach::AtStart},  // read after the window is open
    {"jungle", "maps/jungle/jungleBackground.png", Reach::AfterSpace},
    {"ocean", "maps/ocean/oceanBackground.png", Reach::AfterOceanClick},
};

// Names the case in test listings instead of printing its bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.path; }

std::string shell(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// A private X server for the cases that need key presses, shared by one test's cases.
struct Xvfb {
  pid_t pid = -1;
  std::string display;
  explicit Xvfb(const fs::path& dir) {
    const fs::path number = dir / "display";
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 3);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "1920x1024x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);  // written once it accepts clients
    close(fds[0]);
    if (n > 0) display = ":" + std::string(buf, strcspn(buf, "\n"));
  }
  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

struct RunResult {
  bool exited = false;
  int status = -1;
  double seconds = 0;  // from the moment the bad picture is reached to the end
  long maxRssKiB = 0;
  std::string err;
};

bool running(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// How long the game may take to reach the bad picture and to end after it: generous, as a
// loaded machine can be many times slower than an idle one, and a hang never ends.
constexpr double hangSeconds = 90;

RunResult runGame(const fs::path& dir, const Target& t, const std::string& display) {
  const fs::path errFile = dir / "stderr.txt";
  const Clock::time_point spawned = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    dup2(err, 2);
    dup2(in, 0);
    if (t.reach == Reach::AtStart) {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
    } else {
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");  // the sanitizer run sets the headless driver for everything
    }
    if (!underAsan) {
      // A safety belt: should a forged header slip through, the machine is not taken with
      // it. (AddressSanitizer reserves terabytes of address space and cannot run under it.)
      const rlimit as{rlim_t{1} << 30, rlim_t{1} << 30};
      setrlimit(RLIMIT_AS, &as);
    }
    execl(PEBBLECLASH_GAME, PEBBLECLASH_GAME, nullptr);
    _exit(127);
  }

  Clock::time_point reached = spawned;
  if (t.reach != Reach::AtStart) {
    const std::string x = "DISPLAY=" + display + " ";
    shell(x + "timeout " + std::to_string(int(hangSeconds)) +
          " xdotool search --sync --onlyvisible --name '^Pebbleclash$' 2>/dev/null");
    // A press that comes before the game watches its keys does nothing, and on a loaded
    // machine that moment can come late: Space is pressed until the game has ended (it does
    // nothing in the menu). For Ocean the clicks below do the same, as a click on the title
    // opens the menu too.
    reached = Clock::now();
    if (t.reach == Reach::AfterSpace)
      while (running(pid) && std::chrono::duration<double>(Clock::now() - reached).count() < hangSeconds)
        shell(x + "xdotool key space sleep 0.1");
    else
      shell(x + "xdotool key space");
    if (t.reach == Reach::AfterOceanClick) {
      // The menu may not be up yet when the first click comes (it may be slow to come on a
      // loaded machine), so the click is repeated until the game has ended on the spoilt
      // picture.
      shell(x + "xdotool mousemove " + std::to_string(360 * 4 + 2) + " " + std::to_string(30 * 4 + 2) + " sleep 0.1");
      reached = Clock::now();
      while (running(pid) && std::chrono::duration<double>(Clock::now() - reached).count() < hangSeconds)
        shell(x + "xdotool click 1 sleep 0.1");
    }
  }

  RunResult r;
  int status = 0;
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::duration<double>(Clock::now() - reached).count() > hangSeconds) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      r.err = "(killed: still running after " + std::to_string(hangSeconds) + " s)";
      r.seconds = hangSeconds;
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.seconds = std::chrono::duration<double>(Clock::now() - reached).count();
  r.exited = WIFEXITED(status);
  r.status = r.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
  r.maxRssKiB = usage.ru_maxrss;
  r.err = readAll(errFile);
  return r;
}

class BadPicture : public testing::TestWithParam<Target> {};

}  // namespace

TEST_P(BadPicture, EndsWithStatusOneAndOneLineNamingTheFile) {
  const Target& t = GetParam();
  const fs::path dir = fs::path(testing::TempDir()) / ("bad-picture-" + std::string(t.name) + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(PEBBLECLASH_ASSETS, dir, fs::copy_options::recursive);
  const fs::path target = dir / t.path;
  const Bytes good = readAll(target);
  ASSERT_GT(good.size(), 100u);

  std::optional<Xvfb> x;
  if (t.reach != Reach::AtStart) {
    x.emplace(dir);
    ASSERT_FALSE(x->display.empty()) << "Xvfb did not start";
  }

  long baselineRss = 0;  // the missing file's run: nothing is decoded in its place
  for (const Spoil& spoil : spoils()) {
    SCOPED_TRACE(std::string(t.path) + ", " + spoil.what);
    if (std::string(spoil.what).starts_with("unreadable") && geteuid() == 0) {
      std::printf("[ skipped ] %s: unreadable file (root reads it anyway)\n", t.path);
      continue;
    }
    spoil.apply(target, good);
    const RunResult r = runGame(dir, t, x ? x->display : "");
    std::printf("  %-32s status %d in %.2f s, max RSS %ld KiB: %s", spoil.what, r.status, r.seconds, r.maxRssKiB,
                r.err.c_str());

    EXPECT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_LT(r.seconds, hangSeconds);
    EXPECT_NE(r.err.find(std::string("\"") + t.path + "\""), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    EXPECT_EQ(r.err.find("libpng"), std::string::npos) << r.err;
    if (baselineRss == 0) {
      baselineRss = r.maxRssKiB;
    } else {
      EXPECT_LT(r.maxRssKiB - baselineRss, 64 * 1024) << "resident memory grew by more than 64 MiB";
    }

    // Put the good picture back for the next case.
    std::error_code ec;
    fs::remove_all(target, ec);
    writeAll(target, good);
  }
  x.reset();
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Place, BadPicture, testing::ValuesIn(targets),
                         [](const testing::TestParamInfo<Target>& i) { return std::string(i.param.name); });
