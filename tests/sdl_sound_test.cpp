// The desktop's sound through the real SDL platform: into SDL's disk driver, which writes
// what the device would play to a file, and with no audio driver at all.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "screens/menu.h"
#include "screens/sounds.h"
#include "sdl/audio_out.h"
#include "sdl/sdl_platform.h"
#include "tests/support/files.h"
#include "tests/support/first_line.h"
#include "tests/support/screens.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t frameBytes = 2 * sizeof(std::int16_t);

// Waits until the file holds at least `frames` stereo frames: the disk driver writes them
// at the pace a sound card would take them. A generous bound, never a measure of speed.
bool waitForFrames(const fs::path& file, std::uintmax_t frames) {
  for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
       std::chrono::steady_clock::now() < end;) {
    std::error_code e;
    if (fs::file_size(file, e) >= frames * frameBytes && !e) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::uintmax_t framesIn(const fs::path& file) { return fs::file_size(file) / frameBytes; }

// The loudest sample of frames [from, to) of the file.
int peakBetween(const fs::path& file, std::uintmax_t from, std::uintmax_t to) {
  const std::string bytes = slurp(file);
  int peak = 0;
  for (std::uintmax_t i = from * 2; i < to * 2 && (i + 1) * 2 <= bytes.size(); ++i) {
    std::int16_t s;
    std::memcpy(&s, bytes.data() + i * 2, 2);
    peak = std::max(peak, std::abs(int(s)));
  }
  return peak;
}

}  // namespace

// A shot played through the screens' own path is heard in the file; after M, nothing is,
// not even a sound played then.
TEST(SdlSound, AShotIsHeardAndAfterMNothingIs) {
  const fs::path dir = freshDir("disk-audio");
  const fs::path file = dir / "out.raw";
  const char* driverBefore = std::getenv("SDL_AUDIODRIVER");
  const std::string audioBefore = driverBefore ? driverBefore : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    SdlPlatform platform;
    platform.openWindow("Pebbleclash", WindowMode::Windowed);
    platform.openAudio();
    ASSERT_TRUE(platform.audio() && platform.audio()->open()) << platform.audio()->problem();
    ASSERT_TRUE(waitForFrames(file, sampleRate / 10));
    EXPECT_EQ(peakBetween(file, 0, framesIn(file)), 0) << "silence is exact zero";

    const std::uintmax_t shotAt = framesIn(file);
    platform.play(Effect::Shot, panFor(400));
    ASSERT_TRUE(waitForFrames(file, shotAt + sampleRate / 5));
    EXPECT_GT(peakBetween(file, shotAt, shotAt + sampleRate / 5), 5000) << "the shot is heard";

    // A long sound, cut by M from the menu as a player presses it.
    RunState run;
    run.platform = &platform;
    initRunState(run, platform, syntheticAssets(), Image::opaque(canvasW, canvasH));
    platform.play(Effect::Fall, 0);
    ASSERT_TRUE(waitForFrames(file, framesIn(file) + sampleRate / 10));
    SDL_Event m{};
    m.type = SDL_KEYDOWN;
    m.key.state = SDL_PRESSED;
    m.key.keysym.sym = SDLK_m;
    SDL_PushEvent(&m);
    MenuScreen menu(run);
    menu.frame();
    ASSERT_TRUE(run.sound.muted);
    platform.play(Effect::Shot, 0);
    // What SDL had already taken before the key, a buffer or two, may still come out.
    const std::uintmax_t mutedAt = framesIn(file) + 2 * audioBufferFrames;
    ASSERT_TRUE(waitForFrames(file, mutedAt + sampleRate / 2));
    EXPECT_EQ(peakBetween(file, mutedAt, framesIn(file)), 0) << "muted, nothing at all";
  }
  // The other tests of this process go on with the driver they were given.
  if (driverBefore)
    setenv("SDL_AUDIODRIVER", audioBefore.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  fs::remove_all(dir);
}

// With no audio driver the game says so in one line and plays on, silent.
TEST(SdlSound, NoAudioDriverIsOneLineAndTheGamePlaysOn) {
  std::vector<std::string> drivers = {"nosuchdriver"};
  // A machine without a sound card: ALSA's own complaints are not the player's business.
  if (!fs::exists("/dev/snd")) drivers.push_back("alsa");
  for (const std::string& driver : drivers) {
    const fs::path dir = freshDir("no-audio");
    const FirstLine run = firstLineOfTheGame(dir, {{"SDL_AUDIODRIVER", driver}});
    const bool alive = run.stillRunning;
    const std::string& said = run.said;
    EXPECT_TRUE(alive) << driver << ": the game ended: " << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << driver << ": " << said;
    EXPECT_EQ(said.rfind("pebbleclash: playing without sound: ", 0), 0u) << driver << ": " << said;
    fs::remove_all(dir);
  }
}
