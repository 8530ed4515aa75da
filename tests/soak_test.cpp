// Hours of play in seconds: the real screens on a platform with no window, 100 cycles of
// menu (every map and skin clicked) and a 2000-frame match of random held keys, then
// Escape. After the first cycle the live picture buffers and the memory must hold flat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>

#include "gfx/keys.h"
#include "run/run_state.h"
#include "screens/game.h"
#include "screens/menu.h"
#include "screens/title.h"
#include "screens/menu_layout.h"
#include "tests/support/scripted_platform.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count of live heap bytes (GCC ships the runtime, not this
// declaration's header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int cycles = 100;
constexpr int matchFrames = 2000;

constexpr std::array<int32_t, 10> fighterKeys = {key::up, key::right, key::left, key::rightCtrl, key::down,
                                                 key::e,  key::f,     key::s,    key::space, key::d};

CanvasPoint over(const PixelRect& r) { return {r.x + 2, r.y + 2}; }

// Menu frames come from a short script; match frames are drawn at random as they are
// asked for, so the harness itself holds nothing that grows with the run.
class SoakPlatform : public Platform {
 public:
  std::vector<ScriptedFrame> menuScript;
  size_t menuFrame = 0;
  int matchFrame = -1;  // -1 while in the menu
  std::mt19937 random{20261224};
  std::array<bool, fighterKeys.size()> held{};
  long frames = 0;
  // Which skins the menu has selected, looked at at the start of every menu frame.
  const RunState* watched = nullptr;
  std::array<bool, skinButtonCount> skinsWorn1{}, skinsWorn2{};

  void startMenu(std::vector<ScriptedFrame> script) {
    menuScript = std::move(script);
    menuFrame = 0;
    matchFrame = -1;
  }
  void startMatch() {
    matchFrame = 0;
    held = {};
  }

  std::vector<Event> drainEvents() override {
    ++frames;
    for (size_t i = 0; watched && matchFrame < 0 && i < skinButtonCount; ++i) {
      skinsWorn1[i] = skinsWorn1[i] || watched->selection.skins[0] == int(i);
      skinsWorn2[i] = skinsWorn2[i] || watched->selection.skins[1] == int(i);
    }
    if (matchFrame < 0) return menuFrame < menuScript.size() ? delivered(menuScript[menuFrame++]) : std::vector<Event>{};
    std::vector<Event> events;
    // Two chances a frame to press or release one of the ten keys: each is held about
    // half the time, so shots, bombs and jumps keep coming from both fighters.
    for (int k = 0; k < 2; ++k) {
      if (std::uniform_int_distribution<int>(0, 2)(random) != 0) continue;
      const size_t i = std::uniform_int_distribution<size_t>(0, held.size() - 1)(random);
      held[i] = !held[i];
      events.push_back(held[i] ? keyDown(fighterKeys[i]) : keyUp(fighterKeys[i]));
    }
    if (++matchFrame == matchFrames) events.push_back(keyDown(key::escape));
    return events;
  }
  std::optional<CanvasPoint> mousePosition() override {
    return matchFrame < 0 && menuFrame < menuScript.size() ? menuScript[menuFrame].mouse : std::optional<CanvasPoint>{};
  }
  void present(const Image&) override {}
  void show() override {}
  void limitFrameRate(int) override {}
  int uniform(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(random); }
  [[noreturn]] void quit() override { throw QuitRequested{}; }
};

// One menu visit: every map in turn, a new one every third frame, with a skin for each
// fighter in between, then keypad Enter. Cycle k starts on map k, so its match is played
// on map k + 7 (mod 8), and its skins move on by eight, so that all 60 come round.
std::vector<ScriptedFrame> menuVisit(int k) {
  std::vector<ScriptedFrame> f;
  for (int j = 0; j < mapButtonCount; ++j) {
    f.push_back({{click()}, over(mapButton((k + j) % mapButtonCount))});
    f.push_back({{click()}, over(player1Button((8 * k + j) % skinButtonCount))});
    f.push_back({{click()}, over(player2Button((8 * k + j + 30) % skinButtonCount))});
  }
  f.push_back({{keyDown(key::keypadEnter)}, {}});
  return f;
}

long residentKiB() {
  long size = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The heap in use, where the sanitizer can tell it: under AddressSanitizer resident memory
// also holds the quarantine of freed blocks, which fills for a long while by design.
long heapKiB() {
#if defined(__SANITIZE_ADDRESS__)
  return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  return -1;
#endif
}

}  // namespace

TEST(Soak, HundredCyclesHoldPicturesAndMemoryFlat) {
  const auto started = std::chrono::steady_clock::now();
  SoakPlatform platform;
  auto state = std::make_unique<RunState>();
  initRunState(*state, platform, loadAssets(), Image::opaque(480, 256));
  RunState& s = *state;
  platform.watched = &s;
  s.launched = true;  // the title is shown once per run; the cycles start at the menu

  // Every map once before the first cycle, so that the theme cache is full.
  platform.startMenu(menuVisit(0));
  menu(s);
  size_t themeFiles = 0;
  for (const MapEntry& e : catalogue()) themeFiles += e.slots.size() + 1;
  ASSERT_EQ(s.themePictures.pictures.size(), themeFiles);

  std::vector<long> pictures, resident, heap;
  std::array<bool, mapButtonCount> mapsPlayed{};
  size_t mostBullets = 0, mostBombs = 0, mostExplosions = 0;
  for (int k = 0; k < cycles; ++k) {
    platform.startMenu(menuVisit(k));
    title(s);
    menu(s);
    mapsPlayed[size_t(s.selection.map)] = true;
    platform.startMatch();
    MatchScreen screen(s);
    while (screen.frame()) {
      mostBullets = std::max(mostBullets, screen.match.bulletGroup.size());
      mostBombs = std::max(mostBombs, screen.match.bombGroup.size());
      mostExplosions = std::max(mostExplosions, screen.match.explosionGroup.size());
    }
    EXPECT_EQ(platform.matchFrame, matchFrames);
    pictures.push_back(liveImageBuffers());
    resident.push_back(residentKiB());
    heap.push_back(heapKiB());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf("soak: %d cycles, %ld frames in %.1f s; most at once: %zu bullets, %zu bombs, %zu explosions\n", cycles,
              platform.frames, seconds, mostBullets, mostBombs, mostExplosions);
  std::printf("soak: live picture buffers after cycle 1: %ld, after cycle %d: %ld (max %ld)\n", pictures.front(),
              cycles, pictures.back(), *std::max_element(pictures.begin(), pictures.end()));
  std::printf("soak: resident memory after cycle 1: %ld KiB, after cycle %d: %ld KiB (max %ld KiB)\n", resident.front(),
              cycles, resident.back(), *std::max_element(resident.begin(), resident.end()));
  if (heap.front() >= 0)
    std::printf("soak: heap in use after cycle 1: %ld KiB, after cycle %d: %ld KiB (max %ld KiB)\n", heap.front(),
                cycles, heap.back(), *std::max_element(heap.begin(), heap.end()));

  // The churn the soak is for did happen.
  EXPECT_GT(mostBullets, 3u);
  EXPECT_GT(mostBombs, 1u);
  EXPECT_GT(mostExplosions, 1u);
  for (bool played : mapsPlayed) EXPECT_TRUE(played);
  for (size_t i = 0; i < skinButtonCount; ++i) {
    EXPECT_TRUE(platform.skinsWorn1[i]) << "fighter 1, skin " << i;
    EXPECT_TRUE(platform.skinsWorn2[i]) << "fighter 2, skin " << i;
  }

  for (size_t k = 1; k < pictures.size(); ++k) EXPECT_EQ(pictures[k], pictures.front()) << "after cycle " << k + 1;
  if (heap.front() >= 0) {
    // Exact counts of live blocks are not flat from frame to frame (the groups' vectors
    // change size), so a little room is left; a leak of one picture a cycle is 100 of them.
    for (size_t k = 1; k < heap.size(); ++k) EXPECT_LE(heap[k], heap.front() + 64) << "after cycle " << k + 1;
  } else {
    // The allocator may keep a few pages more or fewer between two calls.
    for (size_t k = 1; k < resident.size(); ++k) EXPECT_LE(resident[k], resident.front() + 512) << "after cycle " << k + 1;
  }
}
