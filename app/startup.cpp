#include "app/startup.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "sdl/sdl_platform.h"
#include "app/screens.h"

namespace {

constexpr const char* caption = "Pebbleclash";

}  // namespace

int runGame(const std::function<void(SdlPlatform&)>& prepare) {
  try {
    SdlPlatform platform;
    if (prepare) prepare(platform);
    // Every picture is read before the window opens, so a missing one never shows a window.
    Assets assets = loadAssets();
    platform.openWindow(caption);
    platform.setIcon(loadImage(iconPath));
    Image canvas = platform.createCanvas(canvasW, canvasH);
    auto state = std::make_unique<RunState>();
    initRunState(*state, platform, std::move(assets), std::move(canvas));
    try {
      runScreens(*state);
    } catch (const QuitRequested&) {
      return 0;  // platform's destructor shuts SDL down on the way out
    }
  } catch (const std::exception& e) {  // a picture that cannot be read, or SDL refusing to start
    std::fprintf(stderr, "pebbleclash: %s\n", e.what());
    return 1;
  }
}
