#include "app/sequence.h"

#include "screens/game.h"
#include "screens/menu.h"
#include "screens/title.h"

void runScreens(RunState& run) {
  for (;;) {
    title(run);
    menu(run);
    game(run);
  }
}
