#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "menu/layout.h"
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
    MousePosition mouse;
    Outcome outcome;
    int mapIndex;  // selected afterwards
    PixelRect mapFrame, skin1Frame;
    size_t skin1;
  };
  const PixelRect jungle{46, 22, 0, 0}, defaultSkin{38, 66, 0, 0};
  const Case cases[] = {
      {"quit button", {click()}, {1900, 20}, Outcome::Quits, 0, jungle, defaultSkin, 0},
      {"window close", {quitRequest()}, {0, 0}, Outcome::Quits, 0, jungle, defaultSkin, 0},
      {"start button", {click()}, {1600, 960}, Outcome::Starts, 0, jungle, defaultSkin, 0},
      {"keypad enter", {keyDown(SDLK_KP_ENTER)}, {0, 0}, Outcome::Starts, 0, jungle, defaultSkin, 0},
      {"return does nothing", {keyDown(SDLK_RETURN)}, {0, 0}, Outcome::Stays, 0, jungle, defaultSkin, 0},
      {"escape does nothing", {keyDown(SDLK_ESCAPE)}, {0, 0}, Outcome::Stays, 0, jungle, defaultSkin, 0},
      {"right click on start", {click(3)}, {1600, 960}, Outcome::Stays, 0, jungle, defaultSkin, 0},
      {"map 3, Ocean", {click()}, {1416, 100}, Outcome::Stays, 3, {352, 22, 0, 0}, defaultSkin, 0},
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
    EXPECT_EQ(s.currentMap, catalogue()[c.mapIndex].grid) << c.what;
    EXPECT_EQ(s.selectors[0].x, c.mapFrame.x) << c.what;
    EXPECT_EQ(s.selectors[0].y, c.mapFrame.y) << c.what;
    EXPECT_EQ(s.selectors[1].x, c.skin1Frame.x) << c.what;
    EXPECT_EQ(s.selectors[1].y, c.skin1Frame.y) << c.what;
    if (c.skin1 != 0) {
      EXPECT_TRUE(s.player1Img == s.assets.characters[c.skin1]) << c.what;
    }
  }
}

TEST(Menu, ClickIsTestedWhereThePointerStoodAtTheFrameStart) {
  ScreenRun run;
  run.platform.frame(0).mouse = atCanvas(400, 240);  // over Start, but no click yet
  run.platform.frame(1).mouse = atCanvas(10, 200);
  run.platform.frame(1).events = {click()};
  EXPECT_EQ(runMenu(run), Outcome::Stays);
}

TEST(Menu, FighterTwoSkinAndEveryFrameResolvesTheTheme) {
  ScreenRun run;
  RunState& s = run.s();
  s.gameGenerated = true;
  run.platform.frame(0).events = {click()};
  run.platform.frame(0).mouse = atCanvas(player2Button(41).x + 5, player2Button(41).y + 5);
  run.platform.frame(1).events = {click()};
  run.platform.frame(1).mouse = atCanvas(mapButton(5).x + 99, mapButton(5).y + 19);
  run.platform.frame(2).events = {keyDown(SDLK_KP_ENTER)};
  EXPECT_EQ(runMenu(run), Outcome::Starts);
  EXPECT_TRUE(s.player2Img == s.assets.characters[41]);
  EXPECT_EQ(s.selectors[2].x, player2Button(41).x);
  EXPECT_EQ(s.selectors[2].y, player2Button(41).y);
  EXPECT_EQ(s.currentMap, catalogue()[5].grid);
  EXPECT_TRUE(s.theme.currentBackground == s.themePictures.get("maps/bloodbath/bloodbathBackground.png"));
  EXPECT_EQ(s.player1Spawn, (SpawnPoint{464, 64}));
  EXPECT_FALSE(s.gameGenerated);
  EXPECT_EQ(run.platform.frameWaits, 3);
  // The frames are drawn over the menu picture.
  EXPECT_EQ(run.shown(200, 240), rgbOf(0xff203040));
  EXPECT_EQ(run.shown(mapButton(5).x, mapButton(5).y), rgbOf(0xffffff00));
  EXPECT_EQ(run.shown(player2Button(41).x + 19, player2Button(41).y + 19), rgbOf(0xffff00ff));
}
