#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "screens/menu_layout.h"
#include "tests/support/screens.h"

namespace {

enum class Outcome { Stays, Starts, Quits };

// Runs the menu over the script; a menu still open when the script runs out "stays".
Outcome runMenu(ScreenRun& run) {
  try {
    menu(run.s());
    return Outcome::Starts;
  } catch (const ScriptEnded&) {
    return Outcome::Stays;
  } catch (const QuitRequested&) {
    return Outcome::Quits;
  }
}

}  // namespace

TEST(Menu, ClicksAndKeys) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    std::optional<CanvasPoint> mouse;
    Outcome outcome;
    int mapIndex;  // selected afterwards
    PixelRect mapFrame, skin1Frame;
    size_t skin1;
  };
  const PixelRect jungle{46, 22, 0, 0}, defaultSkin{38, 66, 0, 0};
  const Case cases[] = {
      {"quit button", {click()}, atCanvas(475, 5), Outcome::Quits, 0, jungle, defaultSkin, 0},
      {"window close", {quitRequest()}, atCanvas(0, 0), Outcome::Quits, 0, jungle, defaultSkin, 0},
      {"start button", {click()}, atCanvas(400, 240), Outcome::Starts, 0, jungle, defaultSkin, 0},
      {"keypad enter", {keyDown(SDLK_KP_ENTER)}, atCanvas(0, 0), Outcome::Starts, 0, jungle, defaultSkin, 0},
      {"return", {keyDown(SDLK_RETURN)}, atCanvas(0, 0), Outcome::Starts, 0, jungle, defaultSkin, 0},
      {"escape, then yes", {keyDown(SDLK_ESCAPE), keyDown(SDLK_RETURN)}, atCanvas(0, 0), Outcome::Quits, 0, jungle,
       defaultSkin, 0},
      {"a click on a bar", {click()}, std::nullopt, Outcome::Stays, 0, jungle, defaultSkin, 0},
      {"right click on start", {click(3)}, atCanvas(400, 240), Outcome::Stays, 0, jungle, defaultSkin, 0},
      {"map 3, Ocean", {click()}, atCanvas(354, 25), Outcome::Stays, 3, {352, 22, 0, 0}, defaultSkin, 0},
      {"skin 25 for fighter 1", {click()}, atCanvas(38 + 22 * 5, 88), Outcome::Stays, 0, jungle, {148, 88, 0, 0}, 25},
      {"gap between skins", {click()}, atCanvas(58, 70), Outcome::Stays, 0, jungle, defaultSkin, 0},
      {"enter and a click in one frame", {keyDown(SDLK_KP_ENTER), click()}, atCanvas(400, 50), Outcome::Starts, 7,
       {352, 44, 0, 0}, defaultSkin, 0},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.frame(0).events = c.events;
    run.platform.frame(0).mouse = c.mouse;
    EXPECT_EQ(runMenu(run), c.outcome) << c.what;
    const RunState& s = run.s();
    EXPECT_EQ(s.selection.map, c.mapIndex) << c.what;
    EXPECT_EQ(s.selection.skins[0], int(c.skin1)) << c.what;
    if (c.outcome == Outcome::Quits) continue;  // nothing was drawn
    // The frames are drawn where the selection is.
    EXPECT_EQ(run.shown(c.mapFrame.x, c.mapFrame.y), rgbOf(0xffffff00)) << c.what;
    EXPECT_EQ(run.shown(c.skin1Frame.x, c.skin1Frame.y), rgbOf(0xffff00ff)) << c.what;
  }
}

// A click acts where its own event says it was pressed, wherever the pointer stood as the
// frame began: a pointer that moves and presses within one frame has left that spot.
TEST(Menu, AClickIsTestedWhereItsEventSaysItHappened) {
  struct Case {
    const char* what;
    std::vector<ScriptedFrame> frames;
    Outcome outcome;
    Selection after;
  };
  const CanvasPoint start{400, 240}, quit{475, 5}, ocean{354, 25}, skin25{38 + 22 * 5, 88}, nothing{10, 200};
  const Case cases[] = {
      {"the pointer over Start a frame early, the click elsewhere", {{{}, start}, {{click()}, nothing}}, Outcome::Stays,
       {}},
      {"the pointer over nothing, the click on Ocean", {{{clickAt(ocean)}, nothing}}, Outcome::Stays, {3, {0, 0}}},
      {"the pointer off the canvas, the click on Start", {{{clickAt(start)}, std::nullopt}}, Outcome::Starts, {}},
      {"the pointer over Quit, the click on a skin", {{{clickAt(skin25)}, quit}}, Outcome::Stays, {0, {25, 0}}},
      {"the pointer over Ocean, the click on a bar", {{{clickAt(std::nullopt)}, ocean}}, Outcome::Stays, {}},
      {"the pointer over Start, a right click on Ocean", {{{clickAt(ocean, 3)}, start}}, Outcome::Stays, {}},
      {"two clicks in one frame, each where it was", {{{clickAt(ocean), clickAt(skin25)}, quit}}, Outcome::Stays,
       {3, {25, 0}}},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.frames = c.frames;
    EXPECT_EQ(runMenu(run), c.outcome) << c.what;
    EXPECT_EQ(run.s().selection, c.after) << c.what;
  }
}

TEST(Menu, FighterTwoSkinAndEveryFrameResolvesTheTheme) {
  ScreenRun run;
  RunState& s = run.s();
  run.platform.frame(0).events = {click()};
  run.platform.frame(0).mouse = atCanvas(player2Button(41).x + 5, player2Button(41).y + 5);
  run.platform.frame(1).events = {click()};
  run.platform.frame(1).mouse = atCanvas(mapButton(5).x + 99, mapButton(5).y + 19);
  run.platform.frame(2).events = {keyDown(SDLK_KP_ENTER)};
  EXPECT_EQ(runMenu(run), Outcome::Starts);
  EXPECT_EQ(s.selection, (Selection{5, {0, 41}}));
  EXPECT_TRUE(s.theme.currentBackground == s.themePictures.get("maps/bloodbath/bloodbathBackground.png"));
  EXPECT_EQ(run.platform.frameWaits, 3);
  // The frames are drawn over the menu picture.
  EXPECT_EQ(run.shown(200, 240), rgbOf(0xff203040));
  EXPECT_EQ(run.shown(mapButton(5).x, mapButton(5).y), rgbOf(0xffffff00));
  EXPECT_EQ(run.shown(player2Button(41).x + 19, player2Button(41).y + 19), rgbOf(0xffff00ff));
}

TEST(Menu, ControllerMovesSelectAsAClickOnTheButton) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    int skin1, skin2, map;
    Outcome outcome = Outcome::Stays;
  };
  using B = PadButton;
  const Case cases[] = {
      {"d-pad right", {padDown(0, B::DpadRight)}, 1, 0, 0},
      {"stick left wraps to the row's end", {padDown(0, B::StickLeft)}, 19, 0, 0},
      {"d-pad down", {padDown(0, B::DpadDown)}, 20, 0, 0},
      {"stick up wraps to the last row", {padDown(0, B::StickUp)}, 40, 0, 0},
      {"fighter 2's stick moves its own frame", {padDown(1, B::StickDown), padDown(1, B::DpadLeft)}, 0, 39, 0},
      {"right shoulder", {padDown(0, B::RightShoulder)}, 0, 0, 1},
      {"left shoulder wraps to the last map", {padDown(0, B::LeftShoulder)}, 0, 0, 7},
      {"fighter 2's shoulders move no map", {padDown(1, B::RightShoulder), padDown(1, B::LeftShoulder)}, 0, 0, 0},
      {"press and release in one frame: one step", {padDown(0, B::DpadRight), padUp(0, B::DpadRight)}, 1, 0, 0},
      {"d-pad and stick in one frame: two steps", {padDown(0, B::DpadRight), padDown(0, B::StickRight)}, 2, 0, 0},
      {"a release alone", {padUp(0, B::DpadRight)}, 0, 0, 0},
      {"buttons that move nothing", {padDown(0, B::South), padDown(1, B::West), padDown(0, B::Back)}, 0, 0, 0},
      {"start on fighter 2's controller", {padDown(1, B::Start)}, 0, 0, 0, Outcome::Starts},
      {"start after a move in the same frame", {padDown(0, B::DpadDown), padDown(0, B::Start)}, 20, 0, 0,
       Outcome::Starts},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.frame(0).events = c.events;
    EXPECT_EQ(runMenu(run), c.outcome) << c.what;
    RunState& s = run.s();
    EXPECT_EQ(s.selection, (Selection{c.map, {c.skin1, c.skin2}})) << c.what;
    // The same theme a click would have chosen.
    EXPECT_TRUE(s.theme.currentBackground ==
                s.themePictures.get(std::string(catalogue()[size_t(c.map)].folder) + catalogue()[size_t(c.map)].background))
        << c.what;
  }
}

TEST(Menu, ControllerMovesGoOnFromWhereTheMouseLeftTheFrame) {
  ScreenRun run;
  run.platform.frame(0) = {{click()}, atCanvas(player2Button(59).x + 2, player2Button(59).y + 2)};
  run.platform.frame(1).events = {padDown(1, PadButton::DpadRight)};
  run.platform.frame(2) = {{click()}, atCanvas(mapButton(3).x + 2, mapButton(3).y + 2)};
  run.platform.frame(3).events = {padDown(0, PadButton::RightShoulder)};
  EXPECT_EQ(runMenu(run), Outcome::Stays);
  EXPECT_EQ(run.s().selection, (Selection{4, {0, 40}}));
}

// Held from frame 0 to frame 34: one step then, the first repeat 20 frames later, then one
// every 6, until the release. A tap on another button meanwhile steps once and leaves the
// held move repeating.
TEST(Menu, AHeldMoveRepeatsAfterADelay) {
  struct Case {
    int frames;
    bool tap;
    int skin;
  };
  const Case cases[] = {{1, false, 1},  {20, false, 1}, {21, false, 2}, {26, false, 2}, {27, false, 3},
                        {33, false, 4}, {60, false, 4}, {60, true, 44}};
  for (const Case& c : cases) {
    ScreenRun run;
    auto& p = run.platform;
    p.frame(0).events = {padDown(0, PadButton::StickRight)};
    if (c.tap) p.frame(10).events = {padDown(0, PadButton::DpadUp), padUp(0, PadButton::DpadUp)};
    p.frame(34).events = {padUp(0, PadButton::StickRight)};
    p.frames.resize(size_t(c.frames));
    EXPECT_EQ(runMenu(run), Outcome::Stays);
    EXPECT_EQ(run.s().selection.skins[0], c.skin) << c.frames << (c.tap ? " with a tap" : "");
  }
}

TEST(Menu, PadMarkOnlyBesideFightersWithAController) {
  const Rgb mark = rgbOf(0xff00ff88), menuColour = rgbOf(0xff203040);
  for (const std::array<bool, 2> pads : {std::array{false, false}, std::array{true, false}, std::array{false, true},
                                         std::array{true, true}}) {
    ScreenRun run;
    run.platform.pads = pads;
    run.platform.frame(0);
    EXPECT_EQ(runMenu(run), Outcome::Stays);
    for (int f = 0; f < 2; ++f) {
      const PixelRect r = padMark(f);
      for (auto [x, y] : {std::pair{r.x, r.y}, std::pair{r.x + r.w - 1, r.y + r.h - 1}})
        EXPECT_EQ(run.shown(x, y), pads[size_t(f)] ? mark : menuColour) << "fighter " << f << " pads " << pads[0] << pads[1];
      EXPECT_EQ(run.shown(r.x - 1, r.y), menuColour);
      EXPECT_EQ(run.shown(r.x + r.w, r.y + r.h), menuColour);
    }
  }
}

// Escape or a controller's Back asks before the run ends; while the question is up only an
// answer acts.
TEST(Menu, QuitQuestion) {
  struct Case {
    const char* what;
    std::vector<std::vector<Event>> frames;
    Outcome outcome;
    bool askingAtTheEnd;
  };
  const Case cases[] = {
      {"escape then keypad enter", {{keyDown(SDLK_ESCAPE)}, {keyDown(SDLK_KP_ENTER)}}, Outcome::Quits, true},
      {"escape then escape", {{keyDown(SDLK_ESCAPE)}, {keyDown(SDLK_ESCAPE)}}, Outcome::Stays, false},
      {"back then A", {{padDown(1, PadButton::Back)}, {padDown(1, PadButton::South)}}, Outcome::Quits, true},
      {"back then B", {{padDown(0, PadButton::Back)}, {padDown(0, PadButton::East)}}, Outcome::Stays, false},
      {"start and moves wait for the answer",
       {{keyDown(SDLK_ESCAPE)}, {padDown(0, PadButton::Start), padDown(0, PadButton::DpadRight), click()}},
       Outcome::Stays, true},
      {"no, then start", {{keyDown(SDLK_ESCAPE)}, {keyDown(SDLK_ESCAPE)}, {keyDown(SDLK_RETURN)}}, Outcome::Starts,
       false},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      run.platform.frame(f).events = c.frames[f];
      run.platform.frame(f).mouse = atCanvas(buttonStart.x + 5, buttonStart.y + 5);
    }
    MenuScreen menu(run.s());
    Outcome outcome = Outcome::Stays;
    try {
      while (menu.frame()) {
      }
      outcome = Outcome::Starts;
    } catch (const ScriptEnded&) {
    } catch (const QuitRequested&) {
      outcome = Outcome::Quits;
    }
    EXPECT_EQ(outcome, c.outcome) << c.what;
    if (outcome == Outcome::Quits) continue;
    EXPECT_EQ(menu.asking(), c.askingAtTheEnd) << c.what;
    EXPECT_EQ(run.s().selection, Selection{}) << c.what;
    // The question sits on the dimmed menu.
    EXPECT_EQ(run.shown(240, 128) == rgbOf(0xff550088), c.askingAtTheEnd) << c.what;
    EXPECT_EQ(run.shown(5, 5), c.askingAtTheEnd ? rgbOf(0xff0c1218) : rgbOf(0xff203040)) << c.what;
  }
}

// A click on a fighter's choice, or Y on a controller, steps who plays it: person, CPU easy,
// CPU hard, person again; the controllers then go to the people alone.
TEST(Menu, WhoPlaysEachFighter) {
  using P = Pilot;
  const CanvasPoint choice1{controlButton(0).x + 3, controlButton(0).y + 3};
  const CanvasPoint choice2{controlButton(1).x + 3, controlButton(1).y + 3};
  struct Case {
    const char* what;
    std::array<bool, 2> pads;
    std::vector<ScriptedFrame> frames;
    std::array<Pilot, 2> pilots;
  };
  const Case cases[] = {
      {"a click on fighter 1's choice", {false, false}, {{{click()}, choice1}}, {P::CpuEasy, P::Person}},
      {"three clicks come back to a person", {false, false},
       {{{click()}, choice2}, {{click()}, choice2}, {{click()}, choice2}}, {P::Person, P::Person}},
      {"two clicks: hard", {false, false}, {{{click()}, choice2}, {{click()}, choice2}}, {P::Person, P::CpuHard}},
      {"Y with one pad steps the fighter without one", {true, false}, {{{padDown(0, PadButton::North)}, {}}},
       {P::Person, P::CpuEasy}},
      {"Y when only fighter 2 has a pad steps fighter 1", {false, true}, {{{padDown(1, PadButton::North)}, {}}},
       {P::CpuEasy, P::Person}},
      {"Y with two pads steps fighter 2", {true, true}, {{{padDown(0, PadButton::North)}, {}}}, {P::Person, P::CpuEasy}},
      {"a right click steps nothing", {false, false}, {{{click(3)}, choice1}}, {P::Person, P::Person}},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.pads = c.pads;
    run.platform.frames = c.frames;
    try {
      menu(run.s());
    } catch (const ScriptEnded&) {
    }
    EXPECT_EQ(run.s().selection.pilots, c.pilots) << c.what;
    // Told at the menu's start, then again whenever who plays changed.
    ASSERT_FALSE(run.platform.peopleSet.empty()) << c.what;
    EXPECT_EQ(run.platform.peopleSet.back(), people(run.s().selection)) << c.what;
    const PixelRect b = controlButton(0);
    EXPECT_EQ(run.shown(b.x + 5, b.y + 5), run.s().assets.controlImgs[0][size_t(c.pilots[0])].pixel(5, 5)) << c.what;
  }
}

// The menu without a mouse: Tab (Shift+Tab back) steps the focus through the maps and the
// two fighters, the arrows move the focused frame, C steps the focused fighter's choice.
TEST(Menu, TheKeyboardAloneChoosesEverything) {
  struct Case {
    const char* what;
    std::vector<Event> events;
    int map, skin1, skin2;
    Pilot pilot1, pilot2;
    int focus;
  };
  const Event tab = keyDown(SDLK_TAB), shift = keyDown(SDLK_LSHIFT), unshift = keyUp(SDLK_LSHIFT);
  const Case cases[] = {
      {"the arrows start on the maps", {keyDown(SDLK_RIGHT), keyDown(SDLK_DOWN)}, 5, 0, 0, Pilot::Person, Pilot::Person, 0},
      {"maps wrap both ways", {keyDown(SDLK_LEFT), keyDown(SDLK_UP)}, 3, 0, 0, Pilot::Person, Pilot::Person, 0},
      {"tab to fighter 1, over and down its skins", {tab, keyDown(SDLK_LEFT), keyDown(SDLK_DOWN)}, 0, 39, 0,
       Pilot::Person, Pilot::Person, 1},
      {"two tabs to fighter 2, C twice for hard", {tab, tab, keyDown(SDLK_RIGHT), keyDown(SDLK_c), keyDown(SDLK_c)}, 0, 0,
       1, Pilot::Person, Pilot::CpuHard, 2},
      {"shift+tab goes back to fighter 2", {shift, tab, unshift, keyDown(SDLK_c)}, 0, 0, 0, Pilot::Person,
       Pilot::CpuEasy, 2},
      {"three tabs come round to the maps", {tab, tab, tab, keyDown(SDLK_RIGHT)}, 1, 0, 0, Pilot::Person, Pilot::Person, 0},
      {"C on the maps steps nobody", {keyDown(SDLK_c)}, 0, 0, 0, Pilot::Person, Pilot::Person, 0},
      {"keys while the quit question is up do nothing", {keyDown(SDLK_ESCAPE), tab, keyDown(SDLK_RIGHT)}, 0, 0, 0,
       Pilot::Person, Pilot::Person, 0},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.frame(0).events = c.events;
    MenuScreen screen(run.s());
    screen.frame();
    const Selection& sel = run.s().selection;
    EXPECT_EQ(sel.map, c.map) << c.what;
    EXPECT_EQ(sel.skins, (std::array<int, 2>{c.skin1, c.skin2})) << c.what;
    EXPECT_EQ(sel.pilots, (std::array<Pilot, 2>{c.pilot1, c.pilot2})) << c.what;
    EXPECT_EQ(screen.focus(), c.focus) << c.what;
  }
}

// The ring shows the focused block once the keyboard is used, and not before: a menu used
// by mouse alone looks as it always did.
TEST(Menu, TheFocusRingShowsOnceAMenuKeyIsUsed) {
  ScreenRun run;
  run.platform.frame(1).events = {keyDown(SDLK_TAB)};
  MenuScreen screen(run.s());
  screen.frame();
  const PixelRect maps = focusBlock(0), fighter1 = focusBlock(1);
  const Rgb before = run.shown(fighter1.x, fighter1.y + 2);
  EXPECT_FALSE(screen.focusShown());
  EXPECT_NE(before, (Rgb{0xff, 0xff, 0xff}));
  screen.frame();
  EXPECT_TRUE(screen.focusShown());
  EXPECT_EQ(run.shown(fighter1.x, fighter1.y + 2), (Rgb{0xff, 0xff, 0xff}));
  EXPECT_EQ(run.shown(fighter1.x + fighter1.w - 1, fighter1.y + fighter1.h - 1), (Rgb{0xff, 0xff, 0xff}));
  EXPECT_NE(run.shown(maps.x, maps.y), (Rgb{0xff, 0xff, 0xff})) << "only the focused block";
  // Every block's ring lies in the gaps: on no button.
  for (int b = 0; b < focusBlockCount; ++b) {
    const PixelRect r = focusBlock(b);
    for (int j = 0; j < mapButtonCount; ++j) EXPECT_FALSE(overlaps({r.x, r.y, r.w, 1}, mapButton(j))) << b;
    for (int f = 0; f < 2; ++f)
      for (int i = 0; i < skinButtonCount; ++i) {
        const PixelRect s = skinButton(f, i);
        EXPECT_FALSE(overlaps({r.x, r.y, 1, r.h}, s) || overlaps({r.x, r.y + r.h - 1, r.w, 1}, s) ||
                     overlaps({r.x + r.w - 1, r.y, 1, r.h}, s) || overlaps({r.x, r.y, r.w, 1}, s))
            << b << " " << f << " " << i;
      }
  }
}
