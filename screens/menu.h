// The selection menu: the mouse, the keyboard (Tab, the arrows and C) or each fighter's
// controller picks a map and a skin; Start, Return or keypad Enter begins the match; ONLINE
// (or O, or fighter 1's controller's X) leads to an online match; the X button or a window-close
// request ends the run, and so does a yes to the question Escape (or a controller's Back) asks.
// The screen sequence runs it between matches; it writes the run's selection and theme.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/platform.h"

struct RunState;

// A controller's steps through the buttons, as many as there are kinds of step.
inline constexpr int padMoveCount = 10;

class MenuScreen {
 public:
  explicit MenuScreen(RunState& run);
  // One frame: events, selection, theme, picture. Returns false once Start was chosen; the
  // frame that chose it is still drawn and shown.
  bool frame();
  // Whether the frame that left the menu chose ONLINE rather than Start.
  bool online() const { return online_; }
  // Whether the quit question is up.
  bool asking() const { return asking_; }
  // The block the keyboard's arrows and C act on: 0 the maps, 1 and 2 the fighters. Its
  // ring shows once a menu key has been used, so the mouse's menu stays as it was.
  int focus() const { return focus_; }
  bool focusShown() const { return focusShown_; }

 private:
  // Tab, Shift+Tab, the arrows and C.
  void keyboard(int32_t key);

  RunState& run_;
  bool asking_ = false;
  bool online_ = false;
  int focus_ = 0;
  bool focusShown_ = false;
  std::array<bool, 2> shiftHeld_{};  // left and right, for Shift+Tab
  // Per controller and move: the frames since its button went down (0 in the press's own
  // frame), or -1 while it is up. Each held button repeats on its own. A button held on
  // the way in (from the match, say) moves nothing until pressed anew.
  std::array<std::array<int, padMoveCount>, fighterCount> held_;
};

// Frames of the menu, each paced to framesPerSecond, until Start is chosen.
void menu(RunState& run);
