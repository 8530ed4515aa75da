// What the screens make heard: a match frame's events as effects panned by where they
// happened, and the keys and the speaker button that mute and step the volume anywhere.
// Every screen passes its events through soundKey; the match screen plays its frames here.
#pragma once

#include "gfx/platform.h"
#include "match/events.h"

struct RunState;

// The effect of a match event.
Effect effectFor(EventKind kind);
// A canvas x as a pan: the middle of the canvas in the middle, its edges at ±panLimit; an
// event with no place (noEventX) in the middle.
int panFor(int x);
// Plays a frame's events, in their order.
void playEvents(Platform& platform, const FrameEvents& events);

// M mutes and unmutes; - and = (or +, and the keypad's - and +) step the volume by
// volumeStep within 0..volumeMax. True for the keys that did so.
bool soundKey(RunState& run, const Event& e);
// The menu's speaker button.
void toggleMute(RunState& run);
