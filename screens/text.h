// Lines of text set with the font sheet (ui/font.png), for what a screen only knows while
// it runs: room codes, errors, the round trip. The online screens call these.
#pragma once

#include <string_view>

#include "gfx/image.h"
#include "run/assets.h"

// How far a line reaches in canvas pixels. Lower case sets as upper case; a character the
// font lacks sets as "?", so a message from outside can never draw garbage.
int textWidth(std::string_view s, FontStyle style);
// Sets the line with its top left at (x, y); returns where the next character would go.
int drawText(const Assets& a, Image& canvas, std::string_view s, int x, int y, FontStyle style);
// The same, centred on x = cx.
void drawTextCentred(const Assets& a, Image& canvas, std::string_view s, int cx, int y, FontStyle style);
