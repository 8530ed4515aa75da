#include "app/sequence.h"

#include "run/run_state.h"
#include "screens/title.h"

ScreenSequence::ScreenSequence(RunState& run)
    : run_(run), screen_(run.launched ? Screen::Menu : Screen::Title) {}

void ScreenSequence::frame() {
  switch (screen_) {
    case Screen::Title:
      if (!titleFrame(run_)) screen_ = Screen::Menu;
      return;
    case Screen::Menu:
      if (!menu_) menu_.emplace(run_);
      if (!menu_->frame()) {
        menu_.reset();
        if (matchStarted) matchStarted(run_.selection);
        screen_ = Screen::Match;
      }
      return;
    case Screen::Match:
      if (!match_) match_.emplace(run_);
      if (!match_->frame()) {
        match_.reset();
        screen_ = Screen::Menu;
      }
      return;
  }
}

void runScreens(RunState& run, std::function<void(const Selection&)> matchStarted) {
  ScreenSequence screens(run);
  screens.matchStarted = std::move(matchStarted);
  for (;;) {
    screens.frame();
    run.platform->limitFrameRate(framesPerSecond);
  }
}
