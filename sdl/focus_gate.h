// What the SDL platform lets through around focus changes, so that an alt-tab never leaves
// a fighter running or firing. SdlPlatform::drainEvents feeds it every key, click and focus change.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/platform.h"

struct FocusGate {
  bool focused = true;         // a new window has the focus until told otherwise
  std::vector<int32_t> held;   // keys whose key-down went through and whose key-up did not yet
  std::vector<int32_t> stale;  // keys found down when the focus came back: ignored until released

  void keyDown(int32_t key, std::vector<Event>& out);
  void keyUp(int32_t key, std::vector<Event>& out);
  void mouseDown(int button, std::optional<CanvasPoint> at, std::vector<Event>& out);
  // Releases every held key: the key-ups of keys let go in another window never arrive.
  void focusLost(std::vector<Event>& out);
  // `downNow`: the keys the keyboard reports down as the focus returns. SDL sends a key-down
  // of its own for some of them (modifiers such as Right Ctrl); none counts until pressed again.
  void focusGained(const std::vector<int32_t>& downNow);
};
