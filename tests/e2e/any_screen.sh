#!/usr/bin/env bash
# The shipped game on a screen of another size, under a window manager (openbox), as a
# player meets it: the title at the largest whole scale, centred with black bars; a click on
# Ocean landing through the scaling; Alt+Enter giving a window that shows a whole-number
# scale of the canvas and going back to full screen; a close request on the title ending the
# game with status 0.  Usage: any_screen.sh GAME WM_CLOSE ASSETS_DIR WIDTHxHEIGHT [bare]
# With "bare" there is no window manager: nobody moves the window, so the game must place
# it on the screen itself.
set -euo pipefail

game="$1"
wm_close="$2"
assets="$(cd "$3" && pwd)"
size="$4"
bare="${5:-}"
sw="${size%x*}"
sh="${size#*x}"
failure_name="e2e-$size${bare:+-bare}"
fail_context="$size"
source "$(dirname "$0")/x_session.sh"
step() { echo "== $size${bare:+ (no window manager)}: $*"; }

# The scale and offset a W x H window gives the 480 x 256 canvas, as the game works them out.
scaling() {  # W H -> "k ox oy"
  local kw=$(($1 / 480)) kh=$(($2 / 256)) k
  k=$((kw < kh ? kw : kh))
  if [ "$k" -lt 1 ]; then echo "1 0 0"; else echo "$k $((($1 - 480 * k) / 2)) $((($2 - 256 * k) / 2))"; fi
}

start_xvfb "$size"
if [ "$bare" != bare ]; then
  # openbox owns the screen once it has set its supporting window. On a loaded machine it
  # has been seen to give up on a display that had just come up, so it gets three tries.
  wm_up=""
  for _ in 1 2 3; do
    openbox >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    pids+=("$wm_pid")
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && { wm_up=1; break; }
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$wm_up" ] && break
    echo "  openbox did not start: $(cat "$work/openbox.log")" >&2
    sleep 0.5
  done
  [ -n "$wm_up" ] || fail "openbox did not start"
fi

# PICTURE (a canvas picture) at scale k and offset on a black W x H picture.
scaled_on_black() {  # OUT PICTURE W H
  local k ox oy
  read -r k ox oy <<<"$(scaling "$3" "$4")"
  convert -size "$3x$4" xc:black \( "$2" -alpha off -scale "$((k * 100))%" \) -geometry "+$ox+$oy" -composite \
    -alpha off "$1"
}
# wait_for PICTURE SECONDS [WINDOW]: polls until the screen (or the window) is the picture.
wait_for() {
  local deadline=$((SECONDS + $2)) d
  while :; do
    import -window "${3:-root}" "$work/shot.png"
    d="$(compare -metric AE "$work/shot.png" "$1" null: 2>&1 || true)"
    [ "$d" = 0 ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && { echo "  $d pixels differ from $(basename "$1")" >&2; return 1; }
    sleep 0.1
  done
}
# The game reads its pictures from the working directory.
cp -r "$assets/." "$work/"
convert "$assets/ui/menu.png" "$assets/ui/selectorLong.png" -geometry +352+22 -composite \
  "$assets/ui/selectorShort.png" -geometry +38+66 -composite \
  "$assets/ui/selectorShort.png" -geometry +38+132 -composite \
  "$assets/ui/player1you.png" -geometry +5+103 -composite \
  "$assets/ui/player2you.png" -geometry +5+169 -composite -alpha off "$work/menu-ocean.png"
read -r k ox oy <<<"$(scaling "$sw" "$sh")"

step "the title fills the screen at ${k}x, offset ($ox, $oy), with black bars"
start_game "$game" "$work" "$work/game.err"
read -r w h <<<"$(window_size "$window")"
[ "$w $h" = "$sw $sh" ] || fail "the full-screen window is ${w}x$h"
scaled_on_black "$work/title-full.png" "$assets/ui/title.png" "$sw" "$sh"
wait_for "$work/title-full.png" 10 || fail "the title is not on the screen at ${k}x with bars"

step "a click on Ocean lands through the scaling"
xdotool key space
xdotool mousemove $((ox + 360 * k + k / 2)) $((oy + 30 * k + k / 2))
scaled_on_black "$work/menu-full.png" "$work/menu-ocean.png" "$sw" "$sh"
landed=""
for _ in 1 2 3 4 5; do
  sleep 0.1  # the game samples the pointer at the start of a frame
  xdotool click 1
  wait_for "$work/menu-full.png" 2 && { landed=1; break; }
done
[ -n "$landed" ] || fail "the click on Ocean did not move the map frame"

step "Alt+Enter gives a window with a whole-number scale of the canvas"
xdotool key alt+Return
# The first window is the largest multiple of the canvas that fits with room for a frame.
read -r fk _ _ <<<"$(scaling $((sw - 1)) $((sh - 1)))"
windowed=""
for _ in $(seq 50); do
  read -r w h <<<"$(window_size "$window")"
  [ "$w $h" = "$((480 * fk)) $((256 * fk))" ] && { windowed=1; break; }
  sleep 0.1
done
[ -n "$windowed" ] || fail "the window is ${w}x$h, not the canvas at ${fk}x"
scaled_on_black "$work/menu-window.png" "$work/menu-ocean.png" "$w" "$h"
wait_for "$work/menu-window.png" 5 "$window" || fail "the window does not show the canvas at ${fk}x"

step "Alt+Enter again gives full screen back"
xdotool key alt+Return
wait_for "$work/menu-full.png" 5 || fail "full screen did not come back"
read -r w h <<<"$(window_size "$window")"
[ "$w $h" = "$sw $sh" ] || fail "back in full screen the window is ${w}x$h"
closes_with_status_zero "$work/game.err"

step "a close request on the title ends the game with status 0"
start_game "$game" "$work" "$work/game.err"
wait_for "$work/title-full.png" 10 || fail "the title is not on the screen"
closes_with_status_zero "$work/game.err"
echo "PASS ($size)"
