// The endless screen sequence: the title (once a run), then the menu and the match in turn.
// ScreenSequence runs it one frame at a time, so that whoever owns the frame clock drives
// it: the desktop's blocking loop below, or the browser's animation frames.
#pragma once

#include <functional>
#include <optional>

#include "screens/game.h"
#include "screens/menu.h"
#include "screens/online.h"
#include "screens/online_match.h"

struct RunState;
struct Selection;

class ScreenSequence {
 public:
  enum class Screen { Title, Menu, Match, Online, OnlineMatch };

  // `online` is what the online screens may reach; a join code starts at joining that room,
  // past the title.
  explicit ScreenSequence(RunState& run, OnlineAccess online = {}, std::optional<std::string> joinCode = std::nullopt);
  // Called with the selection each time the menu starts a match, for whoever remembers it
  // (the desktop's settings file; the page remembers nothing of it).
  std::function<void(const Selection&)> matchStarted;
  // One frame of the current screen. A screen left in it hands over to the next one, which
  // is set up as the next frame starts, after the caller's frame wait, as the blocking
  // screens did it. Platform::quit's QuitRequested passes through.
  void frame();
  Screen current() const { return screen_; }
  // The match being played, while the match screen is up and set up.
  const MatchScreen* match() const { return match_ ? &*match_ : nullptr; }
  const OnlineScreen* online() const { return online_ ? &*online_ : nullptr; }
  const OnlineMatchScreen* onlineMatch() const { return onlineMatch_ ? &*onlineMatch_ : nullptr; }

 private:
  RunState& run_;
  Screen screen_;
  std::optional<MenuScreen> menu_;
  std::optional<MatchScreen> match_;
  OnlineAccess access_;
  std::optional<std::string> joinCode_;
  std::optional<OnlineScreen> online_;
  std::optional<OnlineMatchScreen> onlineMatch_;
};

// Frames of the sequence, each paced to framesPerSecond; only Platform::quit ends it.
[[noreturn]] void runScreens(RunState& run, std::function<void(const Selection&)> matchStarted = {},
                             OnlineAccess online = {}, std::optional<std::string> joinCode = std::nullopt);
