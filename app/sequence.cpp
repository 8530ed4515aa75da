#include "app/sequence.h"

#include "run/run_state.h"
#include "screens/title.h"

ScreenSequence::ScreenSequence(RunState& run, OnlineAccess online, std::optional<std::string> joinCode)
    : run_(run), screen_(run.launched ? Screen::Menu : Screen::Title), access_(std::move(online)), joinCode_(std::move(joinCode)) {
  if (joinCode_) {
    run.launched = true;
    screen_ = Screen::Online;
  }
}

void ScreenSequence::frame() {
  switch (screen_) {
    case Screen::Title:
      if (!titleFrame(run_)) screen_ = Screen::Menu;
      return;
    case Screen::Menu:
      if (!menu_) menu_.emplace(run_);
      if (!menu_->frame()) {
        const bool online = menu_->online();
        menu_.reset();
        if (online) {
          screen_ = Screen::Online;
          return;
        }
        if (matchStarted) matchStarted(run_.selection);
        screen_ = Screen::Match;
      }
      return;
    case Screen::Online:
      if (!online_) {
        online_.emplace(run_, access_, joinCode_);
        joinCode_.reset();
      }
      if (!online_->frame()) {
        std::optional<OnlineStart> started = std::move(online_->started());
        online_.reset();
        screen_ = Screen::Menu;
        if (started) {
          onlineMatch_.emplace(run_, access_, std::move(*started));
          screen_ = Screen::OnlineMatch;
        }
      }
      return;
    case Screen::OnlineMatch:
      if (!onlineMatch_->frame()) {
        onlineMatch_.reset();
        screen_ = Screen::Menu;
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

void runScreens(RunState& run, std::function<void(const Selection&)> matchStarted, OnlineAccess online,
                std::optional<std::string> joinCode) {
  ScreenSequence screens(run, std::move(online), std::move(joinCode));
  screens.matchStarted = std::move(matchStarted);
  for (;;) {
    screens.frame();
    run.platform->limitFrameRate(framesPerSecond);
  }
}
