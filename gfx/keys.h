// The keys the screens read, as the key codes Platform's events carry. The values are SDL's
// own key codes, so the SDL edge passes them through as they are (it checks that they
// agree), and a platform without SDL (the browser's) sends the same numbers.
#pragma once

#include <cstdint>

namespace key {

// SDL's code for a key without a character: its scancode with bit 30 set.
constexpr int32_t fromScancode(int32_t scancode) { return scancode | (int32_t{1} << 30); }

inline constexpr int32_t ret = '\r';
inline constexpr int32_t backspace = '\b';
inline constexpr int32_t tab = '\t';
inline constexpr int32_t escape = '\x1b';
inline constexpr int32_t space = ' ';
inline constexpr int32_t a = 'a', c = 'c', d = 'd', e = 'e', f = 'f', m = 'm', o = 'o', p = 'p', s = 's';
inline constexpr int32_t minus = '-', equals = '=', plus = '+';
inline constexpr int32_t f10 = fromScancode(67), f11 = fromScancode(68);
inline constexpr int32_t pause = fromScancode(72);
inline constexpr int32_t right = fromScancode(79), left = fromScancode(80);
inline constexpr int32_t down = fromScancode(81), up = fromScancode(82);
inline constexpr int32_t keypadMinus = fromScancode(86), keypadPlus = fromScancode(87);
inline constexpr int32_t keypadEnter = fromScancode(88);
inline constexpr int32_t leftShift = fromScancode(225), rightCtrl = fromScancode(228), rightShift = fromScancode(229);

}  // namespace key
