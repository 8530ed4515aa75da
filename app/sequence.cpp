#include "app/screens.h"

void runScreens(RunState& s) {
  for (;;) {
    title(s);
    menu(s);
    game(s);
  }
}
