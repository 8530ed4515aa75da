#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "app/sequence.h"
#include "online/checksum.h"
#include "online/lobby_protocol.h"
#include "screens/menu_layout.h"
#include "screens/online.h"
#include "tests/support/screens.h"
#include "tests/support/stand_in_link.h"

namespace {

using OnlineStage = OnlineScreen::Stage;

// One frame of a screen with these events.
template <typename Screen>
bool step(ScreenRun& run, Screen& screen, std::vector<Event> events = {}) {
  run.platform.frame(size_t(run.platform.drains)).events = std::move(events);
  return screen.frame();
}

uint64_t rules(const ScreenRun& run) { return rulesFingerprint(matchPictures(run.state->assets)); }

// The lobby pairs the two, and the friend says hello as a peer of the same version does.
void pairWithFriend(ScreenRun& run, StandInAccess& lobby) {
  lobby.log->text("PAIRED");
  lobby.log->message(Hello{protocolVersion, rules(run)});
}

// A host's screen up to the room code.
void hostUpToCode(ScreenRun& run, OnlineScreen& screen, StandInAccess& lobby, const std::string& code = "K7M2QX") {
  step(run, screen, {keyDown('h')});
  lobby.log->opened();
  lobby.log->text("ROOM " + code);
  step(run, screen);
}

Event keyOf(char c) { return keyDown(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

}  // namespace

// The menu's ONLINE button, and O, lead to the online screens; nothing connects there until
// the player asks to host or join.
TEST(OnlineScreens, TheMenuLeadsThereAndNothingConnectsUntilAsked) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::optional<CanvasPoint> mouse;
    ScreenSequence::Screen after;
  };
  const CanvasPoint online{buttonOnline.x + 5, buttonOnline.y + 5}, start{buttonStart.x + 5, buttonStart.y + 5};
  const Case cases[] = {
      {"the ONLINE button", {click()}, online, ScreenSequence::Screen::Online},
      {"O", {keyDown('o')}, std::nullopt, ScreenSequence::Screen::Online},
      {"fighter 1's controller's X", {padDown(0, PadButton::West)}, std::nullopt, ScreenSequence::Screen::Online},
      {"Start and O in one frame: the fight here wins", {keyDown('o'), click()}, start, ScreenSequence::Screen::Match},
      {"beside the button", {click()}, CanvasPoint{buttonOnline.x - 2, 5}, ScreenSequence::Screen::Menu},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.s().launched = true;
    StandInAccess lobby;
    ScreenSequence screens(run.s(), lobby.access);
    run.platform.frame(0).events = c.events;
    run.platform.frame(0).mouse = c.mouse;
    run.platform.frame(31);
    screens.frame();
    EXPECT_EQ(screens.current(), c.after) << c.what;
    for (int i = 0; i < 30; ++i) screens.frame();
    if (c.after == ScreenSequence::Screen::Online) {
      EXPECT_EQ(screens.online()->stage(), OnlineStage::Choose) << c.what;
      EXPECT_TRUE(canvasSays(run.platform.lastPresented, "HOST")) << c.what;
    }
    EXPECT_EQ(lobby.log->connects, 0) << c.what;
  }
}

// Without a lobby, ONLINE says in one screen how to set one, and any key goes back.
TEST(OnlineScreens, WithoutALobbyOneScreenSaysHowToSetOne) {
  ScreenRun run;
  StandInAccess lobby("");
  OnlineScreen screen(run.s(), lobby.access);
  EXPECT_EQ(screen.stage(), OnlineStage::NoLobby);
  EXPECT_TRUE(step(run, screen, {keyDown('h')}) == false);
  EXPECT_TRUE(canvasSays(run.platform.lastPresented, "NO LOBBY IS SET"));
  EXPECT_TRUE(canvasSays(run.platform.lastPresented, "--LOBBY WS://HOST:7420"));
  EXPECT_TRUE(canvasSays(run.platform.lastPresented, "LOBBY = WS://HOST:7420"));
  // The lines stand on a plate over the title's art, dimmed as under the pause, not on a flat fill.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{canvasW - 1, 0}, std::pair{0, canvasH - 1}, std::pair{canvasW - 1, canvasH - 1}})
    EXPECT_EQ(run.shown(x, y), (Rgb{0x10 * 3 / 8, 0x20 * 3 / 8, 0x30 * 3 / 8})) << x << "," << y;
  EXPECT_EQ(lobby.log->connects, 0);
}

// HOST asks the lobby for a room and shows its code in big letters while it waits.
TEST(OnlineScreens, HostShowsTheRoomCodeBigAndWaits) {
  ScreenRun run;
  StandInAccess lobby;
  OnlineScreen screen(run.s(), lobby.access);
  step(run, screen);
  EXPECT_EQ(lobby.log->connects, 0);
  hostUpToCode(run, screen, lobby);
  EXPECT_EQ(lobby.log->url, "ws://127.0.0.1:7420");
  EXPECT_EQ(lobby.log->texts, std::vector<std::string>{"HOST 1"});
  EXPECT_EQ(screen.stage(), OnlineStage::Waiting);
  // Waiting is no failure, however long it lasts.
  for (int i = 0; i < 2 * lobbyPatienceFrames; ++i) step(run, screen);
  EXPECT_EQ(screen.stage(), OnlineStage::Waiting);
  bool big = false;
  for (const std::string& line : textOnCanvas(run.platform.lastPresented)) big = big || line == "K7M2QX";
  EXPECT_TRUE(big);
  EXPECT_TRUE(canvasSays(run.platform.lastPresented, "WAITING"));
  // Escape leaves the room.
  EXPECT_FALSE(step(run, screen, {keyDown(SDLK_ESCAPE)}));
  EXPECT_TRUE(lobby.log->closed);
}

// While a code is typed its letters and digits are the code's: M does not mute, and the
// look-alikes the codes leave out type nothing. The code then goes to the lobby.
TEST(OnlineScreens, JoinTypesTheCodeAndMDoesNotMute) {
  ScreenRun run;
  StandInAccess lobby;
  OnlineScreen screen(run.s(), lobby.access);
  step(run, screen, {keyDown('j')});
  ASSERT_EQ(screen.stage(), OnlineStage::Typing);
  const bool mutedBefore = run.s().sound.muted;
  step(run, screen, {keyDown('m'), keyDown('o'), keyDown('i'), keyDown('l'), keyDown('0'), keyDown('1'), keyDown('p')});
  EXPECT_EQ(screen.code(), "MP");
  EXPECT_EQ(run.s().sound.muted, mutedBefore);
  EXPECT_TRUE(run.platform.soundsSet.empty());
  step(run, screen, {keyDown(SDLK_BACKSPACE), keyOf('Q'), keyOf('7'), keyOf('A'), keyOf('B'), keyOf('C'), keyOf('D')});
  EXPECT_EQ(screen.code(), "MQ7ABC");  // six at most
  EXPECT_TRUE(canvasSays(run.platform.lastPresented, "MQ7ABC"));
  // Still nothing connects until the code is sent.
  EXPECT_EQ(lobby.log->connects, 0);
  step(run, screen, {keyDown(SDLK_RETURN)});
  EXPECT_EQ(screen.stage(), OnlineStage::Connecting);
  EXPECT_EQ(lobby.log->texts, std::vector<std::string>{"JOIN MQ7ABC 1"});
  // The mute key works again once the code is gone.
  lobby.log->opened();
  step(run, screen, {keyDown('m')});
  EXPECT_EQ(run.s().sound.muted, !mutedBefore);
}

// A code picked letter by letter on the picker, with a pad or by taps, and a short code
// that Enter does not send.
TEST(OnlineScreens, JoinPicksTheCodeWithAPadOrTaps) {
  ScreenRun run;
  StandInAccess lobby;
  OnlineScreen screen(run.s(), lobby.access);
  step(run, screen, {keyDown('j')});
  using B = PadButton;
  // A, then two right: C; down a row from C: the alphabet's 19th; the B button deletes.
  step(run, screen, {padDown(0, B::South), padDown(0, B::DpadRight), padDown(0, B::DpadRight), padDown(0, B::South)});
  EXPECT_EQ(screen.code(), "AC");
  step(run, screen, {padDown(0, B::DpadDown), padDown(0, B::South)});
  EXPECT_EQ(screen.code(), std::string("AC") + roomCodeAlphabet[2 + 16]);
  step(run, screen, {padDown(0, B::East)});
  EXPECT_EQ(screen.code(), "AC");
  step(run, screen, {keyDown(SDLK_RETURN), padDown(0, B::Start)});
  EXPECT_EQ(screen.stage(), OnlineStage::Typing);
  // Taps on the picker's letters: the second row's first, then the first row's fourth.
  step(run, screen, {clickAt(CanvasPoint{(480 - 16 * 22) / 2 + 3, 126 + 18 + 3}), clickAt(CanvasPoint{(480 - 16 * 22) / 2 + 3 * 22 + 3, 129})});
  EXPECT_EQ(screen.code(), std::string("AC") + roomCodeAlphabet[16] + "D");
  step(run, screen, {keyOf('E'), keyOf('F'), keyDown(SDLK_RETURN)});
  EXPECT_EQ(lobby.log->texts, std::vector<std::string>{"JOIN AC" + std::string(1, roomCodeAlphabet[16]) + "DEF 1"});
}

// Every way in that fails says so in one line, on the screen and to the report, closes the
// link, and goes back to the menu on any key: never a hang.
TEST(OnlineScreens, EveryFailureIsOneLineAndBackToTheMenu) {
  struct Case {
    const char* what;
    std::function<void(ScreenRun&, StandInAccess&)> lobbySays;
    int framesToWait;
    const char* line;
  };
  const auto says = [](std::vector<std::string> lines, bool opened = true) {
    return [lines, opened](ScreenRun&, StandInAccess& l) {
      if (opened) l.log->opened();
      for (const std::string& s : lines) l.log->text(s);
    };
  };
  const Case cases[] = {
      {"a wrong code", says({"ERROR NO-ROOM"}), 1, "NO ROOM HAS THAT CODE"},
      {"a full room", says({"ERROR FULL"}), 1, "THAT ROOM IS FULL"},
      {"a lobby of another version", says({"ERROR VERSION"}), 1, "DIFFERENT VERSION"},
      {"too many wrong codes", says({"ERROR LIMIT"}), 1, "TOO MANY TRIES: WAIT A MINUTE"},
      {"an unreachable lobby", [](ScreenRun&, StandInAccess& l) { l.log->closedWith("connection refused"); }, 1,
       "CANNOT REACH THE LOBBY: connection refused"},
      {"a lobby that never answers", [](ScreenRun&, StandInAccess&) {}, lobbyPatienceFrames + 1, "CANNOT REACH THE LOBBY"},
      {"no link at all", [](ScreenRun&, StandInAccess& l) { l.log->refuse = true; }, 0, "CANNOT REACH THE LOBBY"},
      {"a friend of another version",
       [](ScreenRun&, StandInAccess& l) {
         l.log->opened();
         l.log->text("PAIRED");
         l.log->message(Hello{protocolVersion, 12345});
       },
       1, "DIFFERENT VERSION"},
      {"a friend of another protocol",
       [](ScreenRun& r, StandInAccess& l) {
         l.log->opened();
         l.log->text("PAIRED");
         l.log->message(Hello{uint16_t(protocolVersion + 1), rules(r)});
       },
       1, "DIFFERENT VERSION"},
      {"a friend who never says hello", says({"PAIRED"}), lobbyPatienceFrames + 1, "NO ANSWER FROM THE OTHER PLAYER"},
      {"a friend who leaves at once", says({"PAIRED", "PEER-LEFT"}), 1, "OPPONENT LEFT"},
      {"the lobby gone once open", [](ScreenRun&, StandInAccess& l) { l.log->opened(); l.log->closedWith(""); }, 1,
       "CONNECTION LOST"},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    StandInAccess lobby;
    OnlineScreen screen(run.s(), lobby.access);
    step(run, screen, {keyDown('j')});
    for (char ch : std::string("K7M2QX")) step(run, screen, {keyOf(ch)});
    c.lobbySays(run, lobby);
    step(run, screen, {keyDown(SDLK_RETURN)});
    for (int i = 1; i < c.framesToWait; ++i) step(run, screen);
    EXPECT_EQ(screen.stage(), OnlineStage::Failed) << c.what;
    EXPECT_EQ(screen.failure(), c.line) << c.what;
    std::string shown = c.line;
    for (char& ch : shown) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(canvasSays(run.platform.lastPresented, shown)) << c.what;
    EXPECT_EQ(lobby.reported, std::vector<std::string>{c.line}) << c.what;
    EXPECT_TRUE(lobby.log->closed || lobby.log->refuse) << c.what;
    EXPECT_TRUE(step(run, screen)) << c.what;
    EXPECT_FALSE(step(run, screen, {keyDown('x')})) << c.what;
    EXPECT_FALSE(screen.started()) << c.what;
  }
}

// Both see both choices as they change; the host picks the arena; the match starts when both
// have pressed Start, with the host's seed.
TEST(OnlineScreens, BothChoicesShowLiveAndBothStartsBegin) {
  for (const bool host : {true, false}) {
    ScreenRun run;
    run.platform.draws = {0x1234, 0x5678};
    StandInAccess lobby;
    std::optional<OnlineScreen> screen;
    if (host) {
      screen.emplace(run.s(), lobby.access);
      hostUpToCode(run, *screen, lobby);
    } else {
      screen.emplace(run.s(), lobby.access, "K7M2QX");
      lobby.log->opened();
    }
    pairWithFriend(run, lobby);
    step(run, *screen);
    ASSERT_EQ(screen->stage(), OnlineStage::Choosing) << host;
    const int me = host ? 0 : 1, other = 1 - me;
    // Each side sees which fighter is its own: "YOU" on it, the friend's word on the other.
    const auto youColour = [](int fighter) { return rgbOf(0xff400000 | uint32_t(fighter * 16 + 1)); };
    for (int y = 0; y < controlButtonH; ++y)
      for (int x = 0; x < controlButtonW; ++x)
        ASSERT_EQ(run.shown(controlButton(me).x + x, controlButton(me).y + y), youColour(me)) << host << x << y;
    EXPECT_EQ(run.shown(controlButton(other).x, controlButton(other).y), youColour(other)) << host;
    EXPECT_TRUE(canvasSays(run.platform.lastPresented, "PAL")) << host;
    EXPECT_EQ(lobby.log->last<Hello>(), (Hello{protocolVersion, rules(run)}));
    EXPECT_EQ(lobby.log->last<Choice>(), (Choice{0, 0, false}));
    // The friend's skin and, from the host, the arena, framed as they arrive.
    lobby.log->message(Choice{5, 7, false});
    step(run, *screen);
    step(run, *screen, {keyDown(SDLK_RIGHT)});
    const Rgb frame = rgbOf(0xffff00ff), mapFrame = rgbOf(0xffffff00);
    EXPECT_EQ(run.shown(skinButton(other, 7).x, skinButton(other, 7).y), frame) << host;
    EXPECT_EQ(run.shown(skinButton(me, 1).x, skinButton(me, 1).y), frame) << host;
    const int arena = host ? 0 : 5;
    EXPECT_EQ(run.shown(mapButton(arena).x, mapButton(arena).y), mapFrame) << host;
    EXPECT_EQ(lobby.log->last<Choice>(), (Choice{uint8_t(host ? 0 : 5), 1, false}));
    // Only the host's clicks pick the arena.
    run.platform.frame(size_t(run.platform.drains)).mouse = CanvasPoint{mapButton(3).x + 4, mapButton(3).y + 4};
    step(run, *screen, {click()});
    EXPECT_EQ(lobby.log->last<Choice>()->map, host ? 3 : 5) << host;
    // This side ready first: nothing starts until the friend is.
    step(run, *screen, {keyDown(SDLK_RETURN)});
    EXPECT_EQ(lobby.log->last<Choice>(), (Choice{uint8_t(host ? 3 : 5), 1, true}));
    EXPECT_TRUE(canvasSays(run.platform.lastPresented, "YOUR FRIEND IS CHOOSING"));
    EXPECT_FALSE(lobby.log->last<Start>());
    lobby.log->message(Choice{5, 7, true});
    if (host) {
      EXPECT_FALSE(step(run, *screen));
      const Start sent = *lobby.log->last<Start>();
      EXPECT_EQ(sent, (Start{uint64_t(0x1234) << 32 | 0x5678, 3, 1, 7}));
      ASSERT_TRUE(screen->started());
      EXPECT_EQ(screen->started()->start, sent);
      EXPECT_EQ(screen->started()->fighter, 0);
    } else {
      EXPECT_TRUE(step(run, *screen));
      EXPECT_TRUE(canvasSays(run.platform.lastPresented, "YOUR FRIEND IS READY"));
      lobby.log->message(Start{99, 5, 7, 1});
      EXPECT_FALSE(step(run, *screen));
      ASSERT_TRUE(screen->started());
      EXPECT_EQ(screen->started()->start, (Start{99, 5, 7, 1}));
      EXPECT_EQ(screen->started()->fighter, 1);
      EXPECT_FALSE(lobby.log->last<Start>());
    }
    EXPECT_FALSE(lobby.log->closed);
  }
}
