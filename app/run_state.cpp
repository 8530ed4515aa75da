#include "app/run_state.h"

#include "menu/menu.h"

void initRunState(RunState& s, Platform& platform, Assets assets, Image canvas) {
  s.platform = &platform;
  s.unscaledWindow = std::move(canvas);
  s.assets = std::move(assets);
  s.currentMap = &mapJungle();
  s.player1Img = loadImage(rosterPath(0));
  s.player2Img = loadImage(rosterPath(0));
  s.selectors = initialSelectors(s.assets);
  s.match.assets = &s.assets;
}
