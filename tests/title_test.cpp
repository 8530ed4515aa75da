#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "tests/support/screens.h"

TEST(Title, OnlySpaceLeavesAndQuitIsIgnored) {
  ScreenRun run;
  auto& p = run.platform;
  p.frame(0).events = {keyDown(SDLK_RETURN), keyDown(SDLK_ESCAPE)};
  p.frame(1).events = {click(1), quitRequest()};
  p.frame(2).events = {keyUp(SDLK_SPACE)};
  p.frame(3).events = {keyDown(SDLK_SPACE)};
  title(run.s());
  EXPECT_TRUE(run.s().launched);
  EXPECT_FALSE(p.quitCalled);
  // The pass in which Space arrives still shows the title once; no frame-rate wait.
  EXPECT_EQ(p.drains, 4);
  EXPECT_EQ(p.presents, 4);
  EXPECT_EQ(p.shows, 4);
  EXPECT_EQ(p.frameWaits, 0);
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
