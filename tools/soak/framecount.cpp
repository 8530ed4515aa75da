// Counts the frames a window shows, from outside it: one X Damage report per update of
// its content. scripts/soak asks it for the frame rate the game holds.
//   pebbleclash-framecount WINDOW_ID SECONDS   prints "FRAMES SECONDS" once the time is up
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pebbleclash-framecount WINDOW_ID SECONDS\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "pebbleclash-framecount: cannot open the display\n");
    return 1;
  }
  int damageEvent = 0, damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "pebbleclash-framecount: the X server has no Damage extension\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const double seconds = std::atof(argv[2]);
  // NonEmpty: one report each time the window goes from untouched to drawn on; taking the
  // damage away again after each report makes every shown frame one report.
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSync(display, False);
  long frames = 0;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double elapsed = 0;
  while ((elapsed = std::chrono::duration<double>(Clock::now() - start).count()) < seconds) {
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      if (e.type == damageEvent + XDamageNotify) {
        ++frames;
        XDamageSubtract(display, damage, None, None);
      }
    }
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, 5);
  }
  std::printf("%ld %.3f\n", frames, elapsed);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
