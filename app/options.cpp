#include "app/options.h"

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (const std::string& a : args) {
    if (a == "--help") return {Options::Action::Help, o.window};
    if (a == "--version") return {Options::Action::Version, o.window};
    if (a == "--window") {
      o.window = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw BadUsage("unknown option \"" + a + "\"");
    } else {
      // The game reads no files of a player's choosing, so any plain word is a mistake.
      throw BadUsage("unexpected argument \"" + a + "\"");
    }
  }
  return o;
}

std::string usageText() {
  return "Usage: pebbleclash [--window]\n"
         "       pebbleclash --help | --version\n"
         "Two fighters, one keyboard, one arena.\n"
         "\n"
         "  --window   play in a window instead of full screen\n"
         "  --help     print this help and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "Keys: fighter 1 moves with Left and Right, jumps with Up, shoots with Right Ctrl\n"
         "and bombs with Down; fighter 2 uses S and F, E, Space and D. Space leaves the\n"
         "title, the mouse picks the arena and the skins, Start or keypad Enter begins,\n"
         "Escape goes back to the menu, Alt+Enter or F11 switches between full screen and\n"
         "a window, and the menu's X quits.\n"
         "\n"
         "Controllers: the first drives fighter 1, the second fighter 2. Stick or d-pad\n"
         "moves, A jumps, X or the right trigger shoots, B or the left trigger bombs, Back\n"
         "leaves the match; A or Start leaves the title, Start begins the match, and in the\n"
         "menu the stick moves the skin frame and fighter 1's LB and RB the map frame.\n";
}

std::string versionText() { return std::string("pebbleclash ") + PEBBLECLASH_VERSION; }
