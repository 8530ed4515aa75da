#include "run/run_state.h"

void initRunState(RunState& s, Platform& platform, Assets assets, Image canvas) {
  s.platform = &platform;
  s.canvas = std::move(canvas);
  s.assets = std::move(assets);
}
