// pebbleclash-paced LOG: the game itself, started the same way, that also notes when each
// frame starts (CLOCK_REALTIME, in ns) and writes the times to LOG when the game ends.
// scripts/bench-cpu measures with it, so that the frame rate held and the frame intervals
// come from inside the very process whose CPU time it reads.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/startup.h"
#include "sdl/sdl_platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pebbleclash-paced LOG\n");
    return 2;
  }
  std::vector<int64_t> starts;
  starts.reserve(60 * 60 * 10);
  // The game sees no options of its own: LOG is this program's.
  char* gameArgs[] = {argv[0], nullptr};
  const int status = runGame(1, gameArgs, [&](SdlPlatform& p) {
    p.frameStarted = [&] {
      timespec t;
      clock_gettime(CLOCK_REALTIME, &t);
      starts.push_back(int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec);
    };
  });
  if (FILE* f = std::fopen(argv[1], "w")) {
    for (int64_t t : starts) std::fprintf(f, "%lld\n", static_cast<long long>(t));
    std::fclose(f);
  } else {
    std::perror(argv[1]);
    return 1;
  }
  return status;
}
