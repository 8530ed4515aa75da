// The game's entry: load the pictures, open the window, fill the run-wide state and run
// the screens until the players quit.
#pragma once

#include <functional>

class SdlPlatform;

// Returns the exit status: 0 when the players quit, 1 when a picture cannot be loaded
// (the message names the file and goes to standard error). `prepare`, when given, sees the
// platform before the window opens: the benchmarks hook the frame clock there.
int runGame(const std::function<void(SdlPlatform&)>& prepare = {});
