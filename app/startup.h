// The game's entry: read the command line, find the pictures, load them, open the window,
// fill the run-wide state and run the screens until the players quit. main() calls it.
#pragma once

#include <functional>

class SdlPlatform;

// Returns the exit status: 0 when the players quit or after --help and --version, 1 when
// the pictures cannot be found or one cannot be loaded (one line on standard error naming
// the folders or the file), 2 for a command line the game does not understand. `prepare`,
// when given, sees the platform before the window opens: the benchmarks hook the frame
// clock there.
int runGame(int argc, char** argv, const std::function<void(SdlPlatform&)>& prepare = {});
