// The screen sequence one frame at a time, as the page's animation frames and the desktop's
// loop step it: each call is one frame of one screen, drained and shown once, and a screen
// left in a frame hands over to the next from the following call on.
#include <gtest/gtest.h>

#include "app/sequence.h"
#include "gfx/keys.h"
#include "tests/support/screens.h"

namespace {

using Screen = ScreenSequence::Screen;

}  // namespace

TEST(ScreenSequence, TitleOnceThenMenuAndMatchInTurnOneFrameACall) {
  struct Step {
    std::vector<Event> events;
    Screen after;
  };
  const Step steps[] = {
      {{}, Screen::Title},
      {{keyDown(key::space)}, Screen::Menu},  // the frame that leaves still is the title's
      {{}, Screen::Menu},
      {{keyDown(key::keypadEnter)}, Screen::Match},
      {{}, Screen::Match},
      {{keyDown(key::escape)}, Screen::Menu},
      {{}, Screen::Menu},
      {{keyDown(key::ret)}, Screen::Match},
  };
  ScreenRun run;
  run.s().selection = {3, {12, 40}};
  ScreenSequence screens(run.s());
  std::vector<Selection> started;
  screens.matchStarted = [&](const Selection& s) { started.push_back(s); };
  int n = 0;
  for (const Step& step : steps) {
    run.platform.frame(size_t(n)).events = step.events;
    screens.frame();
    ++n;
    EXPECT_EQ(screens.current(), step.after) << "after frame " << n;
    EXPECT_EQ(run.platform.drains, n);
    EXPECT_EQ(run.platform.presents, n);
    EXPECT_EQ(screens.match() != nullptr, step.after == Screen::Match && step.events.empty()) << "after frame " << n;
  }
  EXPECT_EQ(run.s().selection, (Selection{3, {12, 40}}));
  EXPECT_EQ(started, (std::vector<Selection>(2, Selection{3, {12, 40}}))) << "told once per match started";
  EXPECT_EQ(run.platform.frameWaits, 0);  // the caller paces
}

TEST(ScreenSequence, ARunPastTheTitleStartsAtTheMenu) {
  ScreenRun run;
  run.s().launched = true;
  ScreenSequence screens(run.s());
  EXPECT_EQ(screens.current(), Screen::Menu);
  run.platform.frame(0).events = {keyDown(key::keypadEnter)};
  screens.frame();
  EXPECT_EQ(screens.current(), Screen::Match);
}
