// What the screens draw over a finished picture: the dimming behind the pause and the quit
// question, and a panel centred on the canvas. The match screen and the menu call these.
#pragma once

#include "gfx/image.h"

// Darkens every pixel to three eighths, in whole numbers, so the picture underneath still
// reads and every picture keeps to full or no alpha.
void dimCanvas(Image& canvas);

// Blits a panel with its centre on the canvas's centre.
void drawCentred(const Image& panel, Image& canvas);
