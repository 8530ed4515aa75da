// pebbleclash-bench: what one frame of each screen costs on this machine, each figure set
// against the floor measured in the same run (a memcpy of the 1920 x 1024 window buffer),
// so the ratios hold from one machine to the next. Needs no display: the window is a plain
// buffer in the window's pixel layout.
//
//   pebbleclash-bench [benchmark flags]   every measurement, then the summary table
//   pebbleclash-bench --fill-kernel=portable|avx2|avx512 [...]   fill mode with that kernel
//   pebbleclash-bench --time-load-assets  one loadAssets in this fresh process, in ms
#include <png.h>
#include <SDL_keycode.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <sstream>
#include <vector>

#include "arena/arena.h"
#include "arena/catalogue.h"
#include "cpu/cpu.h"
#include "gfx/random.h"
#include "match/match.h"
#include "run/assets.h"
#include "run/run_state.h"
#include "screens/controls.h"
#include "screens/game.h"
#include "screens/menu.h"
#include "screens/menu_layout.h"
#include "sdl/presenter.h"
#include "sdl/surface_view.h"
#include "tools/replay/league.h"
#include "tools/replay/replay.h"

// ---- Counting decodes ---------------------------------------------------------------------

namespace {
long pngDecodes = 0;
long menuDecodesWhileTimed = 0;
}  // namespace

extern "C" int __real_png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory, size_t size);
extern "C" int __wrap_png_image_begin_read_from_memory(png_imagep image, png_const_voidp memory, size_t size) {
  ++pngDecodes;
  return __real_png_image_begin_read_from_memory(image, memory, size);
}

namespace {

// X11 at depth 24 hands SDL a 32-bit XRGB window surface, the layout of the game's opaque
// pictures and its canvas, so that is the layout measured here.
constexpr size_t windowBytes = size_t(windowW) * windowH * 4;
constexpr int maxBenchScale = 8;

Image windowLayoutImage(int w, int h) { return Image::opaque(w, h); }

const Assets& assets() {
  static const Assets a = loadAssets();
  return a;
}

// ---- The floor and present ----------------------------------------------------------------

void floorMemcpy(benchmark::State& state) {
  std::vector<uint8_t> from(windowBytes, 0x5a), to(windowBytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), windowBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// The whole canvas replicated at scale k into a window of exactly 480k x 256k, next to a
// memcpy of that window's buffer: the most a full present can cost relative to its floor,
// since bars around a smaller picture would cost the replication nothing.
void floorAt(benchmark::State& state, int k) {
  const size_t bytes = size_t(canvasW) * k * canvasH * k * 4;
  std::vector<uint8_t> from(bytes, 0x5a), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void presentAt(benchmark::State& state, int k) {
  Image canvas = windowLayoutImage(canvasW, canvasH);
  blit(assets().titleImg, canvas, 0, 0);
  Image window = windowLayoutImage(canvasW * k, canvasH * k);
  const SurfacePtr from = surfaceOver(canvas), to = surfaceOver(window);
  const Scaling s = scalingFor(window.width(), window.height());
  for (auto _ : state) {
    replicate(from.get(), to.get(), s, {0, 0, canvasW, canvasH});
    benchmark::DoNotOptimize(to->pixels);
    benchmark::ClobberMemory();
  }
}

// Fill mode's full present on the screens players have: the whole canvas scaled to the
// window's width or height with crisp blocks, and the bars, next to a memcpy of that
// window's buffer.
struct FillScreen {
  int w, h;
};
constexpr FillScreen fillScreens[] = {{1280, 720}, {1366, 768}, {1600, 900}, {2560, 1440}, {3440, 1440}};

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

void floorOf(benchmark::State& state, FillScreen sc) {
  const size_t bytes = size_t(sc.w) * sc.h * 4;
  std::vector<uint8_t> from(bytes, 0x5a), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void presentFill(benchmark::State& state, FillScreen sc) {
  Image canvas = windowLayoutImage(canvasW, canvasH);
  blit(assets().titleImg, canvas, 0, 0);
  Image window = windowLayoutImage(sc.w, sc.h);
  const SurfacePtr from = surfaceOver(canvas), to = surfaceOver(window);
  const Scaling s = scalingFor(ScalingMode::Fill, sc.w, sc.h);
  Fill fill;
  fill.prepare(canvasW, canvasH, s);  // once per window size, as the presenter does
  for (auto _ : state) {
    drawScaled(pixelRows(from.get()), pixelRows(to.get()), s, fill);
    benchmark::DoNotOptimize(to->pixels);
    benchmark::ClobberMemory();
  }
}

// Each fill kernel this processor runs, on the same screens, in turn with a memcpy of the
// window: one of each a step, and each step's ratio kept, so that a moment the shared
// machine takes away weighs on both alike. The table gives the median of those ratios.
const char* kernelName(FillKernel k) {
  switch (k) {
    case FillKernel::Portable: return "portable";
    case FillKernel::Avx2: return "avx2";
    case FillKernel::Avx512: return "avx512";
  }
  return "?";
}

std::optional<FillKernel> kernelNamed;  // --fill-kernel's, for the rows that measure the one in use
std::map<std::string, std::vector<double>> fillPairRatios;  // by "kernel/WxH"

void fillKernelPaired(benchmark::State& state, FillKernel k, FillScreen sc) {
  Image canvas = windowLayoutImage(canvasW, canvasH);
  blit(assets().titleImg, canvas, 0, 0);
  Image window = windowLayoutImage(sc.w, sc.h);
  const SurfacePtr from = surfaceOver(canvas), to = surfaceOver(window);
  const size_t bytes = size_t(sc.w) * sc.h * 4;
  std::vector<uint8_t> copyFrom(bytes, 0x5a), copyTo(bytes, 0);
  const Scaling s = scalingFor(ScalingMode::Fill, sc.w, sc.h);
  Fill fill;
  fill.prepare(canvasW, canvasH, s);
  useFillKernel(k);
  std::vector<double>& ratios = fillPairRatios[std::string(kernelName(k)) + "/" + sizeName(sc.w, sc.h)];
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    drawScaled(pixelRows(from.get()), pixelRows(to.get()), s, fill);
    benchmark::DoNotOptimize(to->pixels);
    benchmark::ClobberMemory();
    const auto drawn = Clock::now();
    std::memcpy(copyTo.data(), copyFrom.data(), bytes);
    benchmark::DoNotOptimize(copyTo.data());
    benchmark::ClobberMemory();
    const double took = std::chrono::duration<double>(drawn - start).count();
    ratios.push_back(took / std::chrono::duration<double>(Clock::now() - drawn).count());
    state.SetIterationTime(took);
  }
  useFillKernel(kernelNamed);
}

// ---- A busy match -------------------------------------------------------------------------

struct FixedDraw : RandomSource {
  int uniform(int lo, int) override { return lo + 1; }  // the bomb power-up
};

// One map's match in full swing: both fighters, 20 bullets, 5 bombs, 5 small and 5 big
// explosions and the power-up, spread over the open cells of the arena.
struct BusyMatch {
  const MapEntry* map = nullptr;
  ThemeSlots theme;
  Match start, match;
  FixedDraw random;
  Image canvas = windowLayoutImage(canvasW, canvasH);
  std::vector<std::pair<int, int>> openCells;  // canvas positions of cells with air around

  BusyMatch(const MapEntry& m, PictureCache& cache) : map(&m) {
    resolveTheme(mapIndexOf(m.grid), theme, cache);
    const Assets& a = assets();
    start = newMatch(mapIndexOf(m.grid), theme, {a.characters[11], a.characters[37]}, matchPictures(a), random);
    start.powerupTimer = 1;
    const Grid& g = *m.grid;
    for (int r = 1; r + 1 < gridRows - 1; ++r)
      for (int c = 0; c + 1 < gridColumns; ++c)
        if (g[r][c] == "0" && g[r][c + 1] == "0" && g[r + 1][c] == "0") openCells.emplace_back(c * tileSize, r * tileSize);
    start.player2.facingRight = false;  // one fighter each way: both pictures are drawn
    const MatchPictures& pictures = start.stage->pictures;
    int k = 0;
    for (int i = 0; i < 20; ++i, ++k) {
      Bullet& b = start.bulletGroup.add(Bullet(pictures.bullet, i % 2 ? start.player2 : start.player1));
      b.rect.x = cell(k).first + 7;
      b.rect.y = cell(k).second + 7;
    }
    for (int i = 0; i < 5; ++i, ++k) {
      Bomb& b = start.bombGroup.add(Bomb(pictures.bomb, i % 2 ? start.player2 : start.player1));
      b.rect.x = cell(k).first + 4;
      b.rect.y = cell(k).second + 3;
    }
    for (int i = 0; i < 10; ++i, ++k) {
      Explosion& e = start.explosionGroup.add(
          Explosion(cell(k).first + 4, cell(k).second + 3, i < 5 ? BombType::Small : BombType::Big));
      e.timer = explosionLife - i;
    }
    populate();
  }

  std::pair<int, int> cell(int k) const { return openCells[(size_t(k) * openCells.size() / 36) % openCells.size()]; }

  void populate() { match = start; }

  // The drawing of one match frame; no fighter is down, so no banner.
  void draw() { drawMatch(match, canvas); }

  // The updates of one match frame, in the match's order, with both fighters running,
  // jumping, shooting and throwing.
  void update() {
    static constexpr InputFlags in1{true, false, true, true, true}, in2{false, true, true, true, true};
    step(match, in1, in2, random);
  }
};

PictureCache& themeCache() {
  static PictureCache cache;
  return cache;
}

void matchDraw(benchmark::State& state, const MapEntry* m) {
  BusyMatch b(*m, themeCache());
  for (auto _ : state) {
    b.draw();
    benchmark::ClobberMemory();
  }
  state.counters["tiles"] = double(b.match.stage->tiles.size());
}

// The updates change the match (bullets fly off, bombs burst), so every frame starts from
// the same busy match, rebuilt outside the timed part.
void matchUpdates(benchmark::State& state, const MapEntry* m) {
  BusyMatch b(*m, themeCache());
  for (auto _ : state) {
    b.populate();
    const auto start = std::chrono::steady_clock::now();
    b.update();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["solids"] = double(b.match.stage->solids.size());
}

// ---- Copying a match ----------------------------------------------------------------------

// The frame of the committed replays with the most shots, bombs and explosions alive, as a
// match and the flags its next update reads: what a look-ahead copies.
struct BusiestReplayFrame {
  Match match;
  std::array<InputFlags, fighterCount> next;
  std::string where;
  size_t actors = 0;
};

BusiestReplayFrame busiestReplayFrame() {
  BusiestReplayFrame best;
  const std::string dir = std::string(PEBBLECLASH_SOURCE) + "/tests/replays/";
  std::ifstream cases(dir + "cases");
  std::string line;
  while (std::getline(cases, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, word;
    std::vector<std::string> args;
    words >> name;
    while (words >> word) args.push_back(word);
    ReplayOptions o = parseArguments({args.begin(), args.end() - 1});
    std::ifstream script(dir + args.back());
    const std::vector<ScriptEvent> events = parseScript(script, args.back());
    struct Draws : RandomSource {
      std::vector<int> list;
      size_t next = 0;
      int uniform(int, int) override { return list[next++ % list.size()]; }
    } draws;
    draws.list = o.draws;
    PictureCache cache;
    ThemeSlots theme;
    resolveTheme(o.map, theme, cache);
    const Assets& a = assets();
    Match m = newMatch(o.map, theme, {a.characters[size_t(o.skin1)], a.characters[size_t(o.skin2)]}, matchPictures(a), draws);
    Controls controls;
    size_t e = 0;
    for (int f = 1; f <= o.frames; ++f) {
      step(m, controls.flags(0), controls.flags(1), draws);
      for (; e < events.size() && events[e].frame <= f; ++e) {
        const ScriptEvent& ev = events[e];
        if (ev.frame != f) continue;
        controls.apply(eventOf(ev));
      }
      const size_t n = m.bulletGroup.size() + m.bombGroup.size() + m.explosionGroup.size();
      if (n > best.actors) best = {m, {controls.flags(0), controls.flags(1)}, name + " frame " + std::to_string(f), n};
    }
  }
  return best;
}

const BusiestReplayFrame& busiest() {
  static const BusiestReplayFrame b = busiestReplayFrame();
  return b;
}

void matchCopy(benchmark::State& state) {
  const BusiestReplayFrame& b = busiest();
  for (auto _ : state) {
    Match copy = b.match;
    // Escaping every group's storage keeps the compiler from eliding the allocations.
    benchmark::DoNotOptimize(copy.bulletGroup.begin());
    benchmark::DoNotOptimize(copy.bombGroup.begin());
    benchmark::DoNotOptimize(copy.explosionGroup.begin());
    benchmark::DoNotOptimize(copy.stage.get());
    benchmark::ClobberMemory();
  }
  state.SetLabel(b.where + ", " + std::to_string(b.actors) + " actors");
}

// One update of that same frame; each starts from a fresh copy made outside the timing.
// `scanning`: with every collision test looking at every solid box in turn, as they all did
// before the stage had its index, for the two to be set side by side in one run.
void matchStepOfCopied(benchmark::State& state, bool scanning) {
  const BusiestReplayFrame& b = busiest();
  Match start = b.match;
  if (scanning) {
    auto stage = std::make_shared<Stage>(*start.stage);
    stage->solidIndex = SolidIndex::scanning(stage->solids);
    start.stage = stage;
  }
  for (auto _ : state) {
    Match m = start;
    const auto start = std::chrono::steady_clock::now();
    endFrame(m, b.next[0], b.next[1]);
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetLabel(b.where);
}

// The worst frame of an online match: the busiest replay frame reached by a rollback of
// eight frames. From the state eight frames before, as a session keeps it, the eight are
// stepped again, each saved as a session saves it, and then the new frame is stepped and
// drawn once.
struct RollbackStart {
  Match before;  // the state after frame busiest - 9
  std::array<std::array<InputFlags, fighterCount>, 9> flags;  // frames busiest - 8 to busiest
  std::string where;
};

RollbackStart rollbackStart() {
  const BusiestReplayFrame& b = busiest();
  // Played again, as busiestReplayFrame played it, up to the frame it found.
  const std::string dir = std::string(PEBBLECLASH_SOURCE) + "/tests/replays/";
  const std::string name = b.where.substr(0, b.where.find(' '));
  const int frame = std::stoi(b.where.substr(b.where.rfind(' ') + 1));
  std::ifstream cases(dir + "cases");
  for (std::string line; std::getline(cases, line);) {
    std::istringstream words(line);
    std::string n, word;
    std::vector<std::string> args;
    words >> n;
    if (n != name) continue;
    while (words >> word) args.push_back(word);
    ReplayOptions o = parseArguments({args.begin(), args.end() - 1});
    std::ifstream script(dir + args.back());
    const std::vector<ScriptEvent> events = parseScript(script, args.back());
    SeededRandom random(1);
    PictureCache cache;
    ThemeSlots theme;
    resolveTheme(o.map, theme, cache);
    const Assets& a = assets();
    Match m = newMatch(o.map, theme, {a.characters[size_t(o.skin1)], a.characters[size_t(o.skin2)]}, matchPictures(a), random);
    Controls controls;
    RollbackStart r;
    size_t e = 0;
    for (int f = 1; f <= frame; ++f) {
      if (f == frame - 8) r.before = m;
      if (f >= frame - 8) r.flags[size_t(f - (frame - 8))] = {controls.flags(0), controls.flags(1)};
      step(m, controls.flags(0), controls.flags(1), random);
      for (; e < events.size() && events[e].frame <= f; ++e)
        if (events[e].frame == f) controls.apply(eventOf(events[e]));
    }
    r.where = b.where;
    return r;
  }
  return {};
}

void onlineRollback(benchmark::State& state) {
  static const RollbackStart r = rollbackStart();
  Image canvas = Image::opaque(canvasW, canvasH);
  std::array<Match, 9> ring;
  std::array<SeededRandom, 9> randoms;
  const SeededRandom startRandom(99);
  size_t actors = 0;
  for (auto _ : state) {
    Match m = r.before;
    SeededRandom random = startRandom;
    for (size_t i = 0; i < 8; ++i) {
      step(m, r.flags[i][0], r.flags[i][1], random);
      ring[i] = m;
      randoms[i] = random;
    }
    beginFrame(m, random);
    drawMatch(m, canvas);
    endFrame(m, r.flags[8][0], r.flags[8][1]);
    ring[8] = m;
    benchmark::ClobberMemory();
    actors = m.bulletGroup.size() + m.bombGroup.size() + m.explosionGroup.size();
  }
  state.SetLabel(r.where + ", " + std::to_string(actors) + " actors");
}

// A busy match's frames as the game presents them, each one updated and drawn untimed:
// only what changed since the last frame is scaled, edges included in fill mode. On the
// two screens bench-cpu measures, each in the game's default mode.
void matchPresent(benchmark::State& state, const MapEntry* m, FillScreen sc) {
  BusyMatch b(*m, themeCache());
  Image window = windowLayoutImage(sc.w, sc.h);
  const SurfacePtr from = surfaceOver(b.canvas), to = surfaceOver(window);
  Presenter p;
  p.setMode(ScalingMode::Fill);
  b.draw();
  p.present(from.get(), to.get());
  p.takeChanged();
  long rects = 0;
  for (int frame = 0; state.KeepRunning(); ++frame) {
    if (frame % 60 == 59) b.populate();  // before the shots have all flown off
    b.update();
    b.draw();
    const auto start = std::chrono::steady_clock::now();
    p.present(from.get(), to.get());
    rects += long(p.takeChanged().size());
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["rects"] = benchmark::Counter(double(rects), benchmark::Counter::kAvgIterations);
}

// ---- The CPU player -----------------------------------------------------------------------

// What deciding costs a CPU player over a minute of play against a hard one, which keeps it
// busy: both fighting, shots, bombs and bursts about. A round that ends early is followed by
// a fresh one, so all 3600 frames are fought. One play, as a player gets it, and each frame
// timed in this thread's own CPU time, so that the worst frame is the CPU player's and not
// whatever else the machine ran meanwhile.
struct CpuCost {
  double meanSeconds = 0, worstSeconds = 0;
};
std::map<std::string, CpuCost> cpuCosts;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void cpuDecide(benchmark::State& state, int map, CpuStrength strength) {
  constexpr int frames = leagueRoundFrames;
  PictureCache& cache = themeCache();
  ThemeSlots theme;
  resolveTheme(map, theme, cache);
  const Assets& a = assets();
  std::vector<double> took(frames, 0);
  for (auto _ : state) {
    uint64_t seed = uint64_t(map) * 100;
    SeededRandom draws(seed);
    Match m = newMatch(map, theme, {a.characters[5], a.characters[6]}, matchPictures(a), draws);
    auto cpu = std::make_unique<CpuPlayer>(0, strength, streamSeed(seed, 1));
    auto foe = std::make_unique<CpuPlayer>(1, CpuStrength::Hard, streamSeed(seed, 2));
    InputFlags in1, in2;
    for (int f = 0; f < frames; ++f) {
      step(m, in1, in2, draws);
      if (m.player1.health <= 0 || m.player2.health <= 0) {
        draws = SeededRandom(++seed);
        m = newMatch(map, theme, {a.characters[5], a.characters[6]}, matchPictures(a), draws);
        cpu = std::make_unique<CpuPlayer>(0, strength, streamSeed(seed, 1));
        foe = std::make_unique<CpuPlayer>(1, CpuStrength::Hard, streamSeed(seed, 2));
        in1 = in2 = {};
      }
      const double start = threadSeconds();
      in1 = cpu->decide(m);
      took[size_t(f)] = threadSeconds() - start;
      in2 = foe->decide(m);
    }
    double total = 0, worst = 0;
    for (double t : took) {
      total += t;
      worst = std::max(worst, t);
    }
    state.SetIterationTime(total / frames);
    cpuCosts[std::string(cpuStrengthName(strength)) + "/" + catalogue()[size_t(map)].name] = {total / frames, worst};
    state.counters["worst_us"] = worst * 1e6;
  }
}

// ---- The menu -----------------------------------------------------------------------------

// Drives the real menu() without a display. Every 30 frames the pointer clicks the next
// button of a tour over the maps and skins; present and show cost nothing, so what is timed
// is the menu's own work. Each benchmark iteration is one menu frame: the iteration ends
// where the menu waits for the frame clock.
class MenuDriver : public Platform {
 public:
  benchmark::State* state = nullptr;  // null for the untimed tour
  int frame = 0;
  int lastFrame = 0;  // for the untimed tour
  bool leaving = false;

  std::vector<Event> drainEvents() override {
    if (leaving) return {Event{Event::Kind::KeyDown, SDLK_KP_ENTER, 0}};
    if (frame % 30 == 0) return {Event{Event::Kind::MouseDown, 0, 1, 0, PadButton::South, mousePosition()}};
    return {};
  }
  std::optional<CanvasPoint> mousePosition() override {
    const int k = frame / 30;
    const PixelRect b = k % 2 == 0 ? mapButton((k / 2) % mapButtonCount)
                                   : (k % 4 == 1 ? player1Button((k * 7) % 60) : player2Button((k * 11) % 60));
    return CanvasPoint{b.x + b.w / 2, b.y + b.h / 2};
  }
  void present(const Image&) override {}
  void show() override {}
  void limitFrameRate(int) override {
    ++frame;
    // Once the loop has ended the frame that leaves the menu runs untimed.
    if (!leaving) leaving = state ? !state->KeepRunning() : frame >= lastFrame;
  }
  int uniform(int lo, int) override { return lo; }
  [[noreturn]] void quit() override { throw QuitRequested{}; }
};

struct MenuBench {
  MenuDriver driver;
  std::unique_ptr<RunState> s = std::make_unique<RunState>();

  MenuBench() {
    initRunState(*s, driver, assets(), windowLayoutImage(canvasW, canvasH));
    // A first tour selects every map once: those first selections are the only decodes.
    driver.lastFrame = 30 * 2 * mapButtonCount + 1;
    menu(*s);
  }
};

MenuBench& menuBench() {
  static MenuBench m;
  return m;
}

void menuFrame(benchmark::State& state) {
  MenuBench& m = menuBench();
  m.driver.state = &state;
  m.driver.frame = 0;
  m.driver.leaving = false;
  const long before = pngDecodes;
  menu(*m.s);
  menuDecodesWhileTimed += pngDecodes - before;
  state.counters["decodes"] = double(pngDecodes - before);
}

void resolveThemeOnly(benchmark::State& state) {
  RunState& s = *menuBench().s;
  const long before = pngDecodes;
  int j = 0;
  for (auto _ : state) {
    resolveTheme(j++ % mapButtonCount, s.theme, s.themePictures);
    benchmark::ClobberMemory();
  }
  state.counters["decodes"] = double(pngDecodes - before);
}

// ---- Start-up -----------------------------------------------------------------------------

void loadAssetsBench(benchmark::State& state) {
  const long before = pngDecodes;
  for (auto _ : state) benchmark::DoNotOptimize(loadAssets());
  state.counters["decodes"] = benchmark::Counter(double(pngDecodes - before), benchmark::Counter::kAvgIterations);
}

int timeLoadAssetsOnce() {
  const auto start = std::chrono::steady_clock::now();
  Assets a = loadAssets();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.2f\n", ms);
  return a.characters.size() == rosterNames.size() ? 0 : 1;
}

// ---- The summary --------------------------------------------------------------------------

// Prints what the console reporter prints, keeps each measurement's median (or its only
// run), and ends with one table of ratios to the floor.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  SummaryReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type == Run::RT_Aggregate && !median) continue;
      const std::string name = r.run_name.function_name;
      if (!median && medians_.count(name)) continue;
      double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (median) medians_[name] = seconds;
      else single_[name] = seconds;
    }
  }

  // Absolute times, not ratios: the CPU's budget is a share of a 60 fps frame on any machine.
  // Hard has its budget on every map; easy must cost less than hard where hard costs most.
  static void printCpu() {
    std::string busiest;
    for (const auto& [name, c] : cpuCosts)
      if (name.rfind("hard/", 0) == 0 && (busiest.empty() || c.meanSeconds > cpuCosts.at(busiest).meanSeconds)) busiest = name;
    for (const char* strength : {"hard", "easy"})
      for (const MapEntry& m : catalogue()) {
        const std::string name = std::string(strength) + "/" + m.name;
        if (!cpuCosts.count(name)) continue;
        const CpuCost& c = cpuCosts.at(name);
        const bool hardBusiest = name == busiest;
        const bool easyThere = !busiest.empty() && name == "easy/" + busiest.substr(5);
        std::string target = "", verdict = "";
        if (std::string(strength) == "hard") {
          target = "<= 0.25 ms, <= 2 ms";
          verdict = c.meanSeconds <= 0.25e-3 && c.worstSeconds <= 2e-3 ? "ok" : "MISSED";
        } else if (easyThere) {
          const CpuCost& h = cpuCosts.at(busiest);
          target = "below hard";
          verdict = c.meanSeconds < h.meanSeconds && c.worstSeconds < h.worstSeconds ? "ok" : "MISSED";
        }
        std::printf("%-44s %9.1f us %9.1f us worst  %-16s %s\n",
                    ("CPU " + std::string(strength) + " decide: " + m.name + (hardBusiest || easyThere ? " (busiest)" : "")).c_str(),
                    c.meanSeconds * 1e6, c.worstSeconds * 1e6, target.c_str(), verdict.c_str());
      }
  }

  double seconds(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    if (auto it = single_.find(name); it != single_.end()) return it->second;
    return -1;
  }

  void printSummary(long menuDecodes) const {
    const double floorTime = seconds("floor/memcpy");
    if (!cpuCosts.empty()) {
      std::printf("\nCPU player, per frame of one minute's play against a hard one, in this thread's CPU time\n"
                  "(mean, and the worst frame of that one play)\n");
      printCpu();
    }
    if (!fillPairRatios.empty())
      std::printf("\nEach fill kernel's full present, step by step against a memcpy of the window (median ratio)\n");
    for (FillKernel k : fillKernelsHere())
      for (const FillScreen& sc : fillScreens) {
        auto it = fillPairRatios.find(std::string(kernelName(k)) + "/" + sizeName(sc.w, sc.h));
        if (it == fillPairRatios.end() || it->second.empty()) continue;
        std::vector<double> r = it->second;
        std::nth_element(r.begin(), r.begin() + ptrdiff_t(r.size() / 2), r.end());
        const double ratio = r[r.size() / 2];
        // AVX2's and the portable kernel's own targets; AVX-512 keeps the full present's.
        const double target = k == FillKernel::Portable ? 2.5 : k == FillKernel::Avx2 ? 1.0 : 1.5;
        std::printf("%-44s %8.3fx  <= %.2fx  %s\n", ("fill, " + std::string(kernelName(k)) + ", at " + sizeName(sc.w, sc.h)).c_str(),
                    ratio, target, ratio <= target ? "ok" : "MISSED");
      }
    if (floorTime <= 0) {
      std::printf("\nNo floor measured (filtered out?): no ratios.\n");
      return;
    }
    std::printf("\nPer frame, as a ratio to the floor measured in this run (median of the repetitions)\n");
    std::printf("%-44s %12s %9s %9s  %s\n", "measurement", "per frame", "ratio", "target", "");
    auto row = [&](const std::string& label, const std::string& name, double target) {
      const double t = seconds(name);
      if (t < 0) return;
      const double ratio = t / floorTime;
      char targetText[16] = "";
      if (target > 0) std::snprintf(targetText, sizeof targetText, "<= %.2fx", target);
      std::printf("%-44s %9.1f us %8.3fx %9s  %s\n", label.c_str(), t * 1e6, ratio, targetText,
                  target > 0 ? (ratio <= target ? "ok" : "MISSED") : "");
    };
    row("floor: memcpy of the 1920x1024x4 window", "floor/memcpy", 0);
    std::printf("%-44s %12s %9s %9s\n", "  full present at scale k, vs its own floor", "", "", "");
    for (int k = 1; k <= maxBenchScale; ++k) {
      const double t = seconds("present/x" + std::to_string(k)), f = seconds("floor/x" + std::to_string(k));
      if (t < 0 || f <= 0) continue;
      std::printf("%-44s %9.1f us %8.3fx %9s  %s\n", ("present at " + std::to_string(k) + "x (" + std::to_string(canvasW * k) + "x" +
                                                        std::to_string(canvasH * k) + ")").c_str(),
                  t * 1e6, t / f, "<= 1.00x", t / f <= 1.0 ? "ok" : "MISSED");
    }
    const char* kernelNames[] = {"portable", "AVX2", "AVX-512"};
    std::printf("  full present in fill mode (%s kernel), vs the window's memcpy\n", kernelNames[int(fillKernelInUse())]);
    for (const FillScreen& sc : fillScreens) {
      const double t = seconds("present/fill/" + sizeName(sc.w, sc.h)), f = seconds("floor/" + sizeName(sc.w, sc.h));
      if (t < 0 || f <= 0) continue;
      std::printf("%-44s %9.1f us %8.3fx %9s  %s\n", ("fill at " + sizeName(sc.w, sc.h)).c_str(), t * 1e6, t / f,
                  "<= 1.50x", t / f <= 1.5 ? "ok" : "MISSED");
    }
    std::string busiest;
    for (const MapEntry& m : catalogue()) {
      const std::string name = std::string("match/draw/") + m.name;
      if (seconds(name) >= 0 && (busiest.empty() || seconds(name) > seconds(busiest))) busiest = name;
    }
    for (const MapEntry& m : catalogue()) {
      const std::string name = std::string("match/draw/") + m.name;
      row(std::string("match draw, busy: ") + m.name + (name == busiest ? " (busiest)" : ""), name,
          name == busiest ? 0.5 : 0);
    }
    for (const MapEntry& m : catalogue()) row(std::string("match updates, busy: ") + m.name, std::string("match/updates/") + m.name, 0.02);
    if (const double c = seconds("match/copy"), u = seconds("match/update-of-copied"); c >= 0 && u > 0)
      std::printf("%-44s %9.2f us %8.3fx %9s  %s\n", "match copy, vs one update of the same frame", c * 1e6, c / u,
                  "<= 0.50x", c / u <= 0.5 ? "ok" : "MISSED");
    if (const double u = seconds("match/update-of-copied"), s = seconds("match/update-of-copied/scanning"); u >= 0 && s > 0)
      std::printf("%-44s %9.2f us %8.3fx %9s  %s\n", "that update, vs the same scanning every box", u * 1e6, u / s,
                  "<= 0.50x", u / s <= 0.5 ? "ok" : "MISSED");
    if (const double t = seconds("online/rollback8"); t >= 0)
      std::printf("%-44s %9.1f us %9s %9s  %s\n", "online: 8-frame rollback, busiest frame, drawn", t * 1e6, "",
                  "<= 1 ms", t <= 1e-3 ? "ok" : "MISSED");
    row("busy match present, only what changed, 1920x1024", "match/present/1920x1024", 0);
    row("  the same in fill mode at 1366x768", "match/present/1366x768", 0);
    row("menu frame, own work (no present)", "menu/frame", 0.3);
    row("  of which resolveTheme", "menu/resolveTheme", 0);
    if (seconds("menu/frame") >= 0)
      std::printf("PNG decodes in timed menu frames, every map already selected once: %ld%s\n", menuDecodes,
                  menuDecodes == 0 ? " (ok)" : " (MISSED: the theme is decoded again)");
    if (const double t = seconds("startup/loadAssets"); t >= 0)
      std::printf("loadAssets, the asset table's %zu decodes, the pad mark and %zu overlays, warm: %.2f ms\n",
                  assetTablePaths().size(), overlayPaths().size(), t * 1e3);
  }

 private:
  std::map<std::string, double> medians_, single_;
};

void registerAll() {
  using benchmark::RegisterBenchmark;
  RegisterBenchmark("floor/memcpy", floorMemcpy)->Unit(benchmark::kMicrosecond);
  for (int k = 1; k <= maxBenchScale; ++k) {
    RegisterBenchmark(("floor/x" + std::to_string(k)).c_str(), floorAt, k)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark(("present/x" + std::to_string(k)).c_str(), presentAt, k)->Unit(benchmark::kMicrosecond);
  }
  for (const FillScreen& sc : fillScreens) {
    RegisterBenchmark(("floor/" + sizeName(sc.w, sc.h)).c_str(), floorOf, sc)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark(("present/fill/" + sizeName(sc.w, sc.h)).c_str(), presentFill, sc)->Unit(benchmark::kMicrosecond);
  }
  for (FillKernel k : fillKernelsHere())
    for (const FillScreen& sc : fillScreens)
      RegisterBenchmark((std::string("fill/") + kernelName(k) + "/" + sizeName(sc.w, sc.h)).c_str(), fillKernelPaired, k, sc)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
  for (const FillScreen sc : {FillScreen{1920, 1024}, FillScreen{1366, 768}})
    RegisterBenchmark(("match/present/" + sizeName(sc.w, sc.h)).c_str(), matchPresent, &catalogue()[3], sc)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  for (const MapEntry& m : catalogue())
    RegisterBenchmark((std::string("match/draw/") + m.name).c_str(), matchDraw, &m)->Unit(benchmark::kMicrosecond);
  for (const MapEntry& m : catalogue())
    RegisterBenchmark((std::string("match/updates/") + m.name).c_str(), matchUpdates, &m)
        ->UseManualTime()
        ->MinTime(0.02)  // rebuilding the match between frames costs more than the frame
        ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("match/copy", matchCopy)->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("online/rollback8", onlineRollback)->Unit(benchmark::kMicrosecond);
  for (bool scanning : {false, true})
    RegisterBenchmark(scanning ? "match/update-of-copied/scanning" : "match/update-of-copied", matchStepOfCopied,
                      scanning)
        ->UseManualTime()
        ->MinTime(0.02)
        ->Unit(benchmark::kMicrosecond);
  for (CpuStrength strength : {CpuStrength::Hard, CpuStrength::Easy})
    for (int map = 0; map < int(catalogue().size()); ++map)
      RegisterBenchmark((std::string("cpu/") + cpuStrengthName(strength) + "/" + catalogue()[size_t(map)].name).c_str(),
                        cpuDecide, map, strength)
          ->UseManualTime()
          ->Iterations(1)
          ->Repetitions(1)
          ->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("menu/frame", menuFrame)->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("menu/resolveTheme", resolveThemeOnly)->Unit(benchmark::kMicrosecond);
  RegisterBenchmark("startup/loadAssets", loadAssetsBench)->Unit(benchmark::kMillisecond);
}

bool hasFlag(int argc, char** argv, const char* prefix) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The game reads its pictures relative to assets/, and so does this.
  if (chdir(PEBBLECLASH_ASSETS) != 0) {
    std::perror(PEBBLECLASH_ASSETS);
    return 1;
  }
  if (hasFlag(argc, argv, "--time-load-assets")) return timeLoadAssetsOnce();
  // --fill-kernel=portable|avx2|avx512 measures fill mode with that kernel instead of the
  // fastest this processor runs.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--fill-kernel=", 0) != 0) continue;
    const std::string k = a.substr(14);
    const std::optional<FillKernel> named = k == "portable" ? std::optional(FillKernel::Portable)
                                            : k == "avx2"   ? std::optional(FillKernel::Avx2)
                                            : k == "avx512" ? std::optional(FillKernel::Avx512)
                                                            : std::nullopt;
    const std::vector<FillKernel> here = fillKernelsHere();
    if (!named || std::find(here.begin(), here.end(), *named) == here.end()) {
      std::fprintf(stderr, "pebbleclash-bench: no fill kernel \"%s\" on this processor\n", k.c_str());
      return 2;
    }
    useFillKernel(named);
    kernelNamed = named;
  }

  // Five short repetitions by default, shown as their aggregates, unless the flags say
  // otherwise: on a shared machine the median of five says more than one long run.
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i)
    if (std::strncmp(argv[i], "--fill-kernel=", 14) != 0) args.push_back(argv[i]);
  std::string reps = "--benchmark_repetitions=5", aggregates = "--benchmark_display_aggregates_only=true",
              minTime = "--benchmark_min_time=0.1";
  if (!hasFlag(argc, argv, "--benchmark_repetitions")) {
    args.push_back(reps.data());
    if (!hasFlag(argc, argv, "--benchmark_display_aggregates_only")) args.push_back(aggregates.data());
  }
  if (!hasFlag(argc, argv, "--benchmark_min_time")) args.push_back(minTime.data());
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  registerAll();
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary(menuDecodesWhileTimed);
  benchmark::Shutdown();
  return 0;
}
