// The title screen: one still picture until Space, Return or a left click (or A or Start
// on a controller). It shows once a run; the screen sequence calls it before every menu.
#pragma once

struct RunState;

// One frame of the title. Returns false once the title has been left; when it was left in
// an earlier frame, draws nothing and returns false at once.
bool titleFrame(RunState& run);
// Frames of the title, each paced to framesPerSecond, until it is left.
void title(RunState& run);
