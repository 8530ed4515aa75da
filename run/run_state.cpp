#include "run/run_state.h"

void initRunState(RunState& s, Platform& platform, Assets assets, Image canvas) {
  s.platform = &platform;
  s.canvas = std::move(canvas);
  s.assets = std::move(assets);
}

std::array<bool, fighterCount> people(const Selection& s) {
  return {s.pilots[0] == Pilot::Person, s.pilots[1] == Pilot::Person};
}
