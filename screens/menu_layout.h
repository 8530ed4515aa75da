// Where the menu's buttons are, in canvas pixels. The menu tests clicks against these, and
// the art generator draws the menu picture on exactly the same places.
#pragma once

#include "gfx/rect.h"

inline constexpr PixelRect buttonQuit{470, 0, 10, 10};
inline constexpr PixelRect buttonStart{377, 233, 100, 20};
// Online play with a friend elsewhere: in the heading's band, left of the X.
inline constexpr PixelRect buttonOnline{406, 3, 56, 15};
inline constexpr int mapButtonCount = 8;
inline constexpr int skinButtonCount = 60;
inline constexpr int skinsPerRow = 20;

constexpr PixelRect mapButton(int j) { return {46 + 102 * (j % 4), 22 + 22 * (j / 4), 100, 20}; }
constexpr PixelRect player1Button(int i) { return {38 + 22 * (i % skinsPerRow), 66 + 22 * (i / skinsPerRow), 20, 20}; }
constexpr PixelRect player2Button(int i) { return {38 + 22 * (i % skinsPerRow), 132 + 22 * (i / skinsPerRow), 20, 20}; }
constexpr PixelRect skinButton(int fighter, int i) { return fighter == 0 ? player1Button(i) : player2Button(i); }

// The mark that shows a controller drives a fighter: in the left margin of that fighter's
// block, under its big number. Empty on the menu picture, so the menu without controllers
// is the picture alone.
inline constexpr int padMarkW = 15, padMarkH = 10;
constexpr PixelRect padMark(int fighter) {
  return {14, (fighter == 0 ? player1Button(40) : player2Button(40)).y + 9, padMarkW, padMarkH};
}
// The sign that a third controller waits for a fighter to come free: in the empty corner
// left of the map buttons, away from both fighters' marks.
inline constexpr PixelRect padWaitSign{16, 38, padMarkW, padMarkH};

// Who plays each fighter: a person, the CPU on easy or the CPU on hard. A click on it steps
// through the three. It sits in the fighter's left margin just over its pad mark, since both
// say who drives that fighter. The menu picture holds an empty slot here; the menu draws the
// picture of the fighter's choice on it, exactly this size.
inline constexpr int controlButtonW = 32, controlButtonH = 14;
constexpr PixelRect controlButton(int fighter) {
  return {5, padMark(fighter).y - 2 - controlButtonH, controlButtonW, controlButtonH};
}

// The three blocks the keyboard's focus steps through with Tab: the map buttons, then each
// fighter's skins. Each is its buttons and the gap line around them, where the focus ring
// is drawn, clear of every button.
inline constexpr int focusBlockCount = 3;
constexpr PixelRect focusBlock(int block) {
  if (block == 0) return {mapButton(0).x - 1, mapButton(0).y - 1, 4 * 102 - 2 + 2, 2 * 22 - 2 + 2};
  const PixelRect first = skinButton(block - 1, 0);
  return {first.x - 1, first.y - 1, skinsPerRow * 22 - 2 + 2, 3 * 22 - 2 + 2};
}

// The speaker, which mutes and unmutes the sound: in the empty corner left of the heading.
// The menu picture leaves it empty; the menu draws the picture of the sound's state on it.
inline constexpr PixelRect speakerButton{16, 4, 16, 13};
