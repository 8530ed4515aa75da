// Text from outside the game (a player's settings, controller mappings, replay scripts, a
// program's live input) as a message on the terminal may show it. The settings, the
// controllers and the replay tool call it wherever they quote such text.
#pragma once

#include <string>
#include <string_view>

// The most characters of quoted text a message shows; the rest is cut, and "…" says so.
inline constexpr int shownTextLength = 80;

// `text` with every control byte (C0, DEL and the C1 controls) and every byte that is not
// part of valid UTF-8 written as \xHH, lower-case hex, so a terminal shows the bytes instead
// of acting on them; cut after shownTextLength characters of what it shows, never inside an
// escape, with "…" after the cut.
std::string shownText(std::string_view text);

// The same in double quotes, as messages quote a value.
std::string quotedText(std::string_view text);
