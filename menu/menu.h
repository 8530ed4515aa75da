// The selection menu: the mouse or each fighter's controller picks a map and a skin; Start
// or keypad Enter begins the match, the X button or a window-close request ends the run.
#pragma once

#include <array>

#include "app/run_state.h"

// The three frames at the first map and the default skins.
std::array<Selector, 3> initialSelectors(const Assets& a);
