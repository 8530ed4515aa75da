// pebbleclash-firstframe PICTURE PROGRAM [RUNS]: times a start-up as a player sees it, from
// starting PROGRAM to PICTURE (a 480 x 256 canvas picture, scaled 4x) being on the screen:
// ui/title.png for the game. Run from assets/ with DISPLAY naming a 1920 x 1024 X server
// (scripts/bench-cpu starts one). It starts PROGRAM RUNS times (5 by default), each time
// reading rows of the screen back from the X server until they hold the picture, then kills
// the program (the title ignores quit requests). Prints every run and the median, in ms.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gfx/image.h"

namespace {

constexpr int scale = 4;
constexpr int canvasRows[] = {8, 64, 128, 192, 250};  // spread over the picture
constexpr double timeoutSeconds = 20;

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long v = (pixel & mask) >> shift, max = mask >> shift;
  return int(v * 255 / max);
}

// True when every sampled row of the screen shows the picture, pixel for pixel.
bool shown(Display* d, const Image& picture) {
  const Window root = DefaultRootWindow(d);
  for (int cy : canvasRows) {
    XImage* row = XGetImage(d, root, 0, cy * scale + 1, unsigned(picture.width() * scale), 1, AllPlanes, ZPixmap);
    if (!row) return false;
    bool same = true;
    for (int cx = 0; cx < picture.width() && same; ++cx) {
      const unsigned long p = XGetPixel(row, cx * scale + 1, 0);
      const Rgb want = picture.pixel(cx, cy);
      same = channel(p, row->red_mask) == want.r && channel(p, row->green_mask) == want.g &&
             channel(p, row->blue_mask) == want.b;
    }
    XDestroyImage(row);
    if (!same) return false;
  }
  return true;
}

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pebbleclash-firstframe PICTURE PROGRAM [RUNS]\n");
    return 2;
  }
  const char* program = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "pebbleclash-firstframe: cannot open the display\n");
    return 1;
  }
  const Image picture = loadImage(argv[1]);
  if (shown(d, picture)) {
    std::fprintf(stderr, "pebbleclash-firstframe: the picture is on the screen already\n");
    return 1;
  }

  std::vector<double> times;
  for (int run = 1; run <= runs; ++run) {
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) return 1;
    bool seen = false;
    while (!(seen = shown(d, picture)) && now() - start < timeoutSeconds) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        std::fprintf(stderr, "pebbleclash-firstframe: %s ended before showing the picture\n", program);
        return 1;
      }
      usleep(250);
    }
    const double ms = (now() - start) * 1e3;
    stop(pid);
    if (!seen) {
      std::fprintf(stderr, "pebbleclash-firstframe: nothing after %.0f s\n", timeoutSeconds);
      return 1;
    }
    times.push_back(ms);
    std::printf("run %d: %.1f ms\n", run, ms);
    // The next run starts from a screen without the picture.
    const double gone = now();
    while (shown(d, picture) && now() - gone < timeoutSeconds) usleep(1000);
  }
  std::sort(times.begin(), times.end());
  std::printf("median: %.1f ms\n", times[times.size() / 2]);
  XCloseDisplay(d);
  return 0;
}
