// The endless screen sequence: the title (once a run), then the menu and the match in turn.
// Start-up runs it; only Platform::quit ends it.
#pragma once

struct RunState;

[[noreturn]] void runScreens(RunState& run);
