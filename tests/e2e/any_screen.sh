#!/usr/bin/env bash
# The shipped game on a screen of another size, under a window manager (openbox), as a
# player meets it: the title filling the screen's width or height with crisp pixels; a
# click on Ocean landing through the scaling, also from a pointer that moves and clicks at
# once; F10 giving the largest whole scale with black bars, where clicks land too;
# Alt+Enter giving a window that shows a whole-number scale of the canvas, resized by hand
# and back to full screen; a restart showing the mode and the window chosen last; a close
# request on the title ending the game with status 0.
# Usage: any_screen.sh GAME WM_CLOSE ASSETS_DIR WIDTHxHEIGHT [bare]
# With "bare" there is no window manager: nobody moves the window, so the game must place
# it on the screen itself. The game remembers its display in a settings folder of this
# run's own.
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
scaled_picture="$(dirname "$game")/pebbleclash-scaled-picture"

# The scale and offset a W x H window gives the 480 x 256 canvas in sharp mode.
sharp_scaling() {  # W H -> "k ox oy"
  local kw=$(($1 / 480)) kh=$(($2 / 256)) k
  k=$((kw < kh ? kw : kh))
  if [ "$k" -lt 1 ]; then echo "1 0 0"; else echo "$k $((($1 - 480 * k) / 2)) $((($2 - 256 * k) / 2))"; fi
}
# Fill mode's picture in a W x H window: all of the tighter side, the other rounded.
fill_scaling() {  # W H -> "ox oy w h"
  local w h
  if [ $(($1 * 256)) -le $(($2 * 480)) ]; then
    w=$1 h=$(((2 * $1 * 256 + 480) / 960))
  else
    h=$2 w=$(((2 * $2 * 480 + 256) / 512))
  fi
  echo "$((($1 - w) / 2)) $((($2 - h) / 2)) $w $h"
}
# The window pixel at the middle of canvas pixel (X, Y) in a W x H window, in each mode.
sharp_point() {  # W H X Y -> "x y"
  local k ox oy
  read -r k ox oy <<<"$(sharp_scaling "$1" "$2")"
  echo "$((ox + $3 * k + k / 2)) $((oy + $4 * k + k / 2))"
}
fill_point() {  # W H X Y -> "x y"
  local ox oy w h
  read -r ox oy w h <<<"$(fill_scaling "$1" "$2")"
  echo "$((ox + (2 * $3 + 1) * w / 960)) $((oy + (2 * $4 + 1) * h / 512))"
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
    deadline=$((SECONDS + patience))
    while [ "$SECONDS" -lt "$deadline" ]; do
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

# PICTURE (a canvas picture) as the game shows it in MODE on a W x H screen.
scaled() {  # OUT PICTURE MODE W H
  convert "$2" -alpha off ppm:- | "$scaled_picture" "$3" "$4" "$5" | convert ppm:- "$1"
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
# click_until X Y PICTURE: clicks at a window pixel until the screen shows PICTURE: the
# pointer moves first, as a hand does, and the click is tried again while the screen has
# not changed.
click_until() {
  xdotool mousemove "$1" "$2"
  for _ in 1 2 3 4 5; do
    sleep 0.1
    xdotool click 1
    wait_for "$3" 2 && return 0
  done
  return 1
}
window_is() {  # W H: waits until the game's window has that size
  local deadline=$((SECONDS + patience))
  while :; do
    read -r w h <<<"$(window_size "$window")"
    [ "$w $h" = "$1 $2" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# The game reads its pictures from the working directory.
cp -r "$assets/." "$work/"
menu_with_map() {  # OUT MAP_X MAP_Y: the menu with the map frame there, the skins at the start
  convert "$assets/ui/menu.png" "$assets/ui/selectorLong.png" -geometry "+$2+$3" -composite \
    "$assets/ui/selectorShort.png" -geometry +38+66 -composite \
    "$assets/ui/selectorShort.png" -geometry +38+132 -composite \
    "$assets/ui/player1you.png" -geometry +5+103 -composite \
    "$assets/ui/player2you.png" -geometry +5+169 -composite "$assets/ui/soundOn.png" -geometry +16+4 -composite -alpha off "$1"
}
menu_with_map "$work/menu-jungle.png" 46 22
menu_with_map "$work/menu-ocean.png" 352 22
for mode in sharp fill; do
  scaled "$work/title-$mode.png" "$assets/ui/title.png" "$mode" "$sw" "$sh"
  for menu in jungle ocean; do scaled "$work/$menu-$mode.png" "$work/menu-$menu.png" "$mode" "$sw" "$sh"; done
done
read -r k _ _ <<<"$(sharp_scaling "$sw" "$sh")"
read -r fox foy fw fh <<<"$(fill_scaling "$sw" "$sh")"

step "the title fills the screen (${fw}x$fh at $fox,$foy) in fill mode, with crisp pixels"
start_game "$game" "$work" "$work/game.err"
read -r w h <<<"$(window_size "$window")"
[ "$w $h" = "$sw $sh" ] || fail "the full-screen window is ${w}x$h"
wait_for "$work/title-fill.png" "$patience" || fail "the title is not on the screen in fill mode"
# Nothing but the picture between the bars: it reaches both edges of the screen's tighter
# side.
bounds="$(convert "$work/shot.png" -fill white +opaque black -bordercolor black -border 1 -format "%@" info:)"
[ "$bounds" = "${fw}x$fh+$((fox + 1))+$((foy + 1))" ] || fail "the picture covers $bounds (one pixel of border added)"
{ [ "$fw" = "$sw" ] || [ "$fh" = "$sh" ]; } || fail "fill leaves bars on both axes"

step "a click on Ocean lands in fill mode"
xdotool key space
wait_for "$work/jungle-fill.png" "$patience" || fail "Space did not open the menu"
read -r x y <<<"$(fill_point "$sw" "$sh" 360 30)"
click_until "$x" "$y" "$work/ocean-fill.png" || fail "the click on Ocean did not move the map frame"
# quick_click MODE X Y PICTURE: from where the pointer stands, moved to canvas (X, Y) and
# clicked in one command, once: the frame the click arrives in began with the pointer on
# the other map, so the click must act where it happened.
quick_click() {
  local x y
  read -r x y <<<"$("$1_point" "$sw" "$sh" "$2" "$3")"
  xdotool mousemove "$x" "$y" click 1
  wait_for "$4" "$patience"
}
quick_click fill 60 30 "$work/jungle-fill.png" || fail "a click moved from Ocean to Jungle in one go was lost in fill mode"
quick_click fill 360 30 "$work/ocean-fill.png" || fail "a click moved from Jungle to Ocean in one go was lost in fill mode"

step "F10 gives the largest whole scale, ${k}x, with black bars, and a click lands there too"
xdotool key F10
wait_for "$work/ocean-sharp.png" "$patience" || fail "F10 did not give the sharp picture"
read -r x y <<<"$(sharp_point "$sw" "$sh" 60 30)"
click_until "$x" "$y" "$work/jungle-sharp.png" || fail "the click on Jungle did not land in sharp mode"
read -r x y <<<"$(sharp_point "$sw" "$sh" 360 30)"
click_until "$x" "$y" "$work/ocean-sharp.png" || fail "the click on Ocean did not land in sharp mode"
quick_click sharp 60 30 "$work/jungle-sharp.png" || fail "a click moved from Ocean to Jungle in one go was lost in sharp mode"
quick_click sharp 360 30 "$work/ocean-sharp.png" || fail "a click moved from Jungle to Ocean in one go was lost in sharp mode"

step "Alt+Enter gives a window with a whole-number scale of the canvas"
xdotool key alt+Return
# The first window is the largest multiple of the canvas that fits with room for a frame.
read -r fk _ _ <<<"$(sharp_scaling $((sw - 1)) $((sh - 1)))"
window_is $((480 * fk)) $((256 * fk)) || fail "the window is ${w}x$h, not the canvas at ${fk}x"
scaled "$work/ocean-window.png" "$work/menu-ocean.png" sharp "$w" "$h"
wait_for "$work/ocean-window.png" "$patience" "$window" || fail "the window does not show the canvas at ${fk}x"

step "a window resized by hand shows the sharp picture at its size"
xdotool windowsize "$window" 700 400
window_is 700 400 || fail "the window did not take 700 x 400 but ${w}x$h"
scaled "$work/ocean-700.png" "$work/menu-ocean.png" sharp 700 400
wait_for "$work/ocean-700.png" "$patience" "$window" || fail "the resized window does not show the sharp picture"

step "Alt+Enter again gives full screen back"
xdotool key alt+Return
wait_for "$work/ocean-sharp.png" "$patience" || fail "full screen did not come back"
read -r w h <<<"$(window_size "$window")"
[ "$w $h" = "$sw $sh" ] || fail "back in full screen the window is ${w}x$h"
closes_with_status_zero "$work/game.err"

step "after a restart the game shows sharp, chosen last, and the window comes back resized"
start_game "$game" "$work" "$work/game.err"
wait_for "$work/title-sharp.png" "$patience" || fail "the restarted game does not show the sharp title"
xdotool key alt+Return
window_is 700 400 || fail "the remembered window is ${w}x$h, not 700 x 400"
xdotool key alt+Return
wait_for "$work/title-sharp.png" "$patience" || fail "full screen did not come back"
xdotool key F10
wait_for "$work/title-fill.png" "$patience" || fail "F10 did not give fill mode back"
closes_with_status_zero "$work/game.err"

step "after another restart the game shows fill, chosen last; a close request on the title ends it"
start_game "$game" "$work" "$work/game.err"
wait_for "$work/title-fill.png" "$patience" || fail "the restarted game does not show the title in fill mode"
closes_with_status_zero "$work/game.err"
[ ! -s "$work/game.err" ] || fail "the game said: $(cat "$work/game.err")"
echo "  remembered: $(grep -v '^#' "$XDG_CONFIG_HOME/pebbleclash/settings.conf" | tr '\n' ' ')"
echo "PASS ($size)"
