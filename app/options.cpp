#include "app/options.h"

#include "online/lobby_protocol.h"

namespace {

ScalingMode scalingNamed(const std::string& word) {
  if (word == "sharp") return ScalingMode::Sharp;
  if (word == "fill") return ScalingMode::Fill;
  throw BadUsage("unknown scaling \"" + word + "\" (sharp or fill)");
}

std::string lobbyNamed(const std::string& word) {
  if (!validLobbyUrl(word)) throw BadUsage("lobby \"" + word + "\" is not a ws:// or wss:// address");
  return word;
}

// Codes are shown in capitals, but a friend may read one out in any case.
std::string roomNamed(const std::string& word) {
  std::string code = word;
  for (char& c : code)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (!validRoomCode(code))
    throw BadUsage("room code \"" + word + "\" is not " + std::to_string(roomCodeLength) + " letters and digits of " +
                   std::string(roomCodeAlphabet));
  return code;
}

// An option's value, given as the next word or after '='.
bool valued(const std::vector<std::string>& args, size_t& i, const std::string& name, std::string& value) {
  const std::string& a = args[i];
  if (a == name) {
    if (i + 1 == args.size()) throw BadUsage("option \"" + name + "\" needs a value");
    value = args[++i];
    return true;
  }
  if (a.rfind(name + "=", 0) == 0) {
    value = a.substr(name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.action = Options::Action::Help;
      return o;
    }
    if (a == "--version") {
      o.action = Options::Action::Version;
      return o;
    }
    if (a == "--window") {
      o.fullscreen = false;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--scaling") {
      if (i + 1 == args.size()) throw BadUsage("option \"--scaling\" needs sharp or fill");
      o.scaling = scalingNamed(args[++i]);
    } else if (a.rfind("--scaling=", 0) == 0) {
      o.scaling = scalingNamed(a.substr(10));
    } else if (std::string v; valued(args, i, "--lobby", v)) {
      o.lobby = lobbyNamed(v);
    } else if (valued(args, i, "--join", v)) {
      o.join = roomNamed(v);
    } else if (a.size() > 1 && a[0] == '-') {
      throw BadUsage("unknown option \"" + a + "\"");
    } else {
      // The game reads no files of a player's choosing, so any plain word is a mistake.
      throw BadUsage("unexpected argument \"" + a + "\"");
    }
  }
  return o;
}

std::string badUsageLine(const BadUsage& e) { return std::string("pebbleclash: ") + e.what() + "; try 'pebbleclash --help'\n"; }

std::string usageText() {
  return "Usage: pebbleclash [--fullscreen | --window] [--scaling sharp|fill] [--mute]\n"
         "                   [--lobby URL] [--join CODE]\n"
         "       pebbleclash --help | --version\n"
         "Two fighters, one keyboard, one arena.\n"
         "\n"
         "  --fullscreen     play full screen, whatever was chosen last time\n"
         "  --window         play in a window instead of full screen\n"
         "  --scaling sharp  draw each canvas pixel as a square block at the largest\n"
         "                   whole scale that fits, with black bars around\n"
         "  --scaling fill   fill the screen's width or height at a fractional scale,\n"
         "                   each pixel still a crisp block with only its edges blended\n"
         "  --mute           start with the sound off, for this run only\n"
         "  --lobby URL      the lobby online matches meet in, for this run:\n"
         "                   ws://HOST:PORT or wss://HOST/PATH (pebbleclash-lobby runs\n"
         "                   one, on port 7420)\n"
         "  --join CODE      go straight to joining the friend's room CODE online\n"
         "  -h, --help       print this help and exit\n"
         "  --version        print the version and exit\n"
         "\n"
         "Keys: fighter 1 moves with Left and Right, jumps with Up, shoots with Right Ctrl\n"
         "or Right Shift and bombs with Down; fighter 2 uses S and F, E, Space and D.\n"
         "Space, Enter or a click leaves the title; the mouse picks the arena, the skins\n"
         "and who plays each fighter (you, or the CPU, easy or hard), or the keyboard:\n"
         "Tab and Shift+Tab move the focus between the maps and the two fighters, the\n"
         "arrows its frame, and C steps its player; Start, Enter or keypad Enter begins.\n"
         "In a match P or Pause pauses and plays on, Enter after the\n"
         "banner is a rematch, and Escape goes back to the menu, where Escape asks before\n"
         "quitting (Enter yes, Escape no). Alt+Enter or F11 switches between full screen\n"
         "and a window, F10 between sharp and fill; the menu's X quits. Anywhere, M turns\n"
         "the sound off and on (so does the menu's speaker), and - and = (or +, and the\n"
         "keypad's - and +) turn it down and up by 10, from 0 to 100.\n"
         "\n"
         "Controllers: the first drives the first fighter a person plays, the second the\n"
         "other. Stick or d-pad moves, A jumps, X or the right trigger shoots, B or the\n"
         "left trigger bombs, Start pauses (after the banner: a rematch), Back leaves the\n"
         "match; A or Start leaves the title; in the menu the stick moves the skin frame,\n"
         "fighter 1's LB and RB the map frame, Y steps who plays the fighter without a\n"
         "controller (you, CPU easy, CPU hard), Start begins, and Back asks to quit.\n"
         "\n"
         "Online: the menu's ONLINE (or O, or the first pad's X) offers HOST and JOIN.\n"
         "HOST shows a room code of six characters to give a friend; JOIN asks for one,\n"
         "typed, or picked with the pad or the mouse. The host plays fighter 1 and picks\n"
         "the arena, each picks their own skin, and the match starts once both press\n"
         "Start. Both steer with fighter 1's keys or their pad; P does not pause, Escape\n"
         "leaves, and Enter on both sides after the banner is a rematch. Nothing connects\n"
         "until you host or join. The lobby is --lobby's, else a \"lobby = URL\" line in\n"
         "the settings file.\n"
         "\n"
         "Settings: full screen or window, the window's size, sharp or fill (fill at\n"
         "first), the menu's last selection, and the sound on or off and its volume (on\n"
         "at 80 at first) are remembered, the sound as \"sound = on|off\" and\n"
         "\"volume = N\" lines, and the lobby as a \"lobby = URL\" line you write, in\n"
         "$XDG_CONFIG_HOME/pebbleclash/settings.conf, or ~/.config/pebbleclash/settings.conf\n"
         "when XDG_CONFIG_HOME is not set. The options above win for one run and are not\n"
         "remembered.\n";
}

std::string versionText() { return std::string("pebbleclash ") + PEBBLECLASH_VERSION; }
