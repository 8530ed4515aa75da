// Whole canvases of the real pictures, compared exactly with committed golden images: the
// title, a menu with moved selection frames (with and without controllers), and the set-up
// frame of every map. A change to the art or the drawing updates them in the same commit:
//   PEBBLECLASH_UPDATE_GOLDEN=1 build/pebbleclash-tests --gtest_filter='Golden.*'   (in assets/)
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "run/run_state.h"
#include "screens/game.h"
#include "screens/menu.h"
#include "screens/title.h"
#include "screens/menu_layout.h"
#include "tests/support/scripted_platform.h"

namespace fs = std::filesystem;

namespace {

const fs::path goldenDir = fs::path(PEBBLECLASH_SOURCE) / "tests" / "golden";

struct RealRun {
  ScriptedPlatform platform;
  std::unique_ptr<RunState> state = std::make_unique<RunState>();
  RealRun() { initRunState(*state, platform, loadAssets(), Image::opaque(480, 256)); }
};

CanvasPoint at(const PixelRect& button) { return {button.x + 3, button.y + 3}; }

void expectGolden(const Image& canvas, const std::string& name) {
  const fs::path file = goldenDir / (name + ".png");
  if (std::getenv("PEBBLECLASH_UPDATE_GOLDEN")) {
    fs::create_directories(goldenDir);
    savePng(canvas, file.string());
    return;
  }
  ASSERT_TRUE(fs::exists(file)) << file << " is missing; run with PEBBLECLASH_UPDATE_GOLDEN=1";
  const Image golden = loadImage(file.string());
  ASSERT_EQ(golden.width(), canvas.width());
  ASSERT_EQ(golden.height(), canvas.height());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (!(golden.pixel(x, y) == canvas.pixel(x, y)) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                          << firstY << ")";
}

}  // namespace

TEST(Golden, Title) {
  RealRun run;
  run.platform.frame(0).events = {keyDown(SDLK_SPACE)};
  title(*run.state);
  expectGolden(run.platform.lastPresented, "title");
}

TEST(Golden, MenuWithMovedFrames) {
  RealRun run;
  auto& p = run.platform;
  p.frame(0).mouse = at(mapButton(6));
  p.frame(1) = {{click()}, at(mapButton(6))};
  p.frame(2) = {{click()}, at(player1Button(27))};
  p.frame(3) = {{click()}, at(player2Button(58))};
  p.frame(4).events = {keyDown(SDLK_KP_ENTER)};
  menu(*run.state);
  expectGolden(p.lastPresented, "menu");
}

// The same menu with a controller on each fighter: the pad marks beside the names.
TEST(Golden, MenuWithControllers) {
  RealRun run;
  auto& p = run.platform;
  p.pads = {true, true};
  p.frame(0).events = {padDown(0, PadButton::DpadDown), padDown(1, PadButton::StickLeft)};
  p.frame(1).events = {padDown(0, PadButton::RightShoulder), padDown(1, PadButton::Start)};
  menu(*run.state);
  expectGolden(p.lastPresented, "menu-pads");
}

TEST(Golden, EveryMapAtSetUp) {
  for (int i = 0; i < int(catalogue().size()); ++i) {
    RealRun run;
    RunState& s = *run.state;
    s.selection = {i, {(7 * i + 3) % 60, (11 * i + 8) % 60}};
    resolveTheme(i, s.theme, s.themePictures);
    run.platform.draws = {i % 4};
    run.platform.frame(0).events = {keyDown(SDLK_ESCAPE)};
    game(s);
    expectGolden(run.platform.lastPresented, std::string("map-") + catalogue()[i].name);
  }
}
