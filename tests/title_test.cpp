#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "tests/support/screens.h"

TEST(Title, SpaceReturnOrALeftClickLeaves) {
  struct Case {
    const char* what;
    Event leaves;
  };
  for (const Case& c : {Case{"space", keyDown(SDLK_SPACE)}, Case{"return", keyDown(SDLK_RETURN)},
                        Case{"left click", click(1)}, Case{"pad A", padDown(0, PadButton::South)},
                        Case{"pad Start", padDown(1, PadButton::Start)}}) {
    ScreenRun run;
    auto& p = run.platform;
    p.frame(0).events = {keyDown(SDLK_ESCAPE), keyDown(SDLK_KP_ENTER), keyDown(SDLK_a)};
    p.frame(1).events = {click(3), click(2), padDown(0, PadButton::East)};
    p.frame(2).events = {keyUp(SDLK_SPACE), keyUp(SDLK_RETURN)};
    p.frame(3).events = {c.leaves};
    title(run.s());
    EXPECT_TRUE(run.s().launched) << c.what;
    EXPECT_EQ(p.drains, 4) << c.what;
  }
}

TEST(Title, TheFrameThatLeavesStillShows) {
  ScreenRun run;
  auto& p = run.platform;
  p.frame(0).events = {keyDown(SDLK_ESCAPE)};
  p.frame(1).events = {click(3)};
  p.frame(2).events = {keyUp(SDLK_SPACE)};
  p.frame(3).events = {keyDown(SDLK_SPACE)};
  title(run.s());
  EXPECT_TRUE(run.s().launched);
  EXPECT_FALSE(p.quitCalled);
  // The pass in which Space arrives still shows the title once; every pass is paced.
  EXPECT_EQ(p.drains, 4);
  EXPECT_EQ(p.presents, 4);
  EXPECT_EQ(p.shows, 4);
  EXPECT_EQ(p.frameWaits, 4);
  EXPECT_EQ(run.shown(240, 128), rgbOf(0xff102030));

  // Launched once, the title never shows again.
  title(run.s());
  EXPECT_EQ(p.drains, 4);
}

TEST(Title, WithoutSpaceItKeepsShowing) {
  ScreenRun run;
  for (int i = 0; i < 30; ++i) run.platform.frame(i).events = {keyDown(SDLK_a + i % 26)};
  EXPECT_THROW(title(run.s()), ScriptEnded);
  EXPECT_FALSE(run.s().launched);
  EXPECT_EQ(run.platform.shows, 30);
}

// A window with a close button must close, the title included.
TEST(Title, CloseRequestEndsTheRun) {
  ScreenRun run;
  run.platform.frame(0).events = {keyDown(SDLK_a)};
  run.platform.frame(1).events = {quitRequest(), keyDown(SDLK_SPACE)};
  EXPECT_THROW(title(run.s()), QuitRequested);
  EXPECT_TRUE(run.platform.quitCalled);
  EXPECT_FALSE(run.s().launched);
  EXPECT_EQ(run.platform.shows, 1);
}

TEST(Title, AOrStartOnAControllerCountsAsSpace) {
  struct Case {
    Event e;
    bool launches;
  };
  const Case cases[] = {
      {padDown(0, PadButton::South), true}, {padDown(1, PadButton::Start), true},
      {padUp(0, PadButton::South), false},  {padDown(0, PadButton::East), false},
      {padDown(1, PadButton::Back), false}, {padDown(0, PadButton::StickDown), false},
  };
  for (const Case& c : cases) {
    ScreenRun run;
    run.platform.frame(0).events = {c.e};
    if (c.launches) {
      title(run.s());
      EXPECT_EQ(run.platform.shows, 1) << int(c.e.pad);
    } else {
      EXPECT_THROW(title(run.s()), ScriptEnded) << int(c.e.pad);
    }
    EXPECT_EQ(run.s().launched, c.launches) << int(c.e.pad);
  }
}
