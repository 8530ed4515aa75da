// The three screens and the endless sequence that runs them. Each screen owns the thread
// until the players leave it; only Platform::quit ends the run.
#pragma once

#include "app/run_state.h"

// Shows the title until Space (or A or Start on a controller) is pressed; once launched,
// returns at once.
void title(RunState& s);
void menu(RunState& s);
void game(RunState& s);

[[noreturn]] void runScreens(RunState& s);
