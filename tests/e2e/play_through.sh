#!/usr/bin/env bash
# The shipped game in a real X server, driven by real key presses and clicks, checked by
# screenshots. Usage: play_through.sh GAME WM_CLOSE ASSETS_DIR
# Every wait polls the screen with a timeout; nothing waits a fixed time for the game.
set -euo pipefail

game="$1"
wm_close="$2"
assets="$(cd "$3" && pwd)"
failure_name=e2e
source "$(dirname "$0")/x_session.sh"
step() { echo "== $*"; }

start_xvfb 1920x1024

# --- screenshots and the pictures they are compared with, in canvas pixels --------------
canvas_shot() {  # the screen, shrunk back to the 480 x 256 canvas (every 4 x 4 block is one pixel)
  import -window root "$work/shot.png"
  convert "$work/shot.png" -sample 25% -alpha off "$work/canvas.png"
}
differing() {  # number of canvas pixels that differ between the screen and $1
  compare -metric AE "$work/canvas.png" "$1" null: 2>&1 || true
}
# wait_for PICTURE MAX_DIFFERING SECONDS: polls until at most MAX_DIFFERING pixels differ.
wait_for() {
  local deadline=$((SECONDS + $3)) d
  while :; do
    canvas_shot
    d="$(differing "$1")"
    [ "$d" -le "$2" ] 2>/dev/null && return 0
    [ "$SECONDS" -ge "$deadline" ] && { echo "  $d pixels differ from $(basename "$1")" >&2; return 1; }
  done
}
wait_until() {  # SECONDS COMMAND...: polls the screen until COMMAND holds
  local deadline=$((SECONDS + $1))
  shift
  while :; do
    canvas_shot
    "$@" && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
  done
}
# The menu with its three selection frames at the given canvas places.
menu_with() {  # OUT MAP_X MAP_Y SKIN1_X SKIN1_Y SKIN2_X SKIN2_Y
  convert "$assets/ui/menu.png" \
    "$assets/ui/selectorLong.png" -geometry "+$2+$3" -composite \
    "$assets/ui/selectorShort.png" -geometry "+$4+$5" -composite \
    "$assets/ui/selectorShort.png" -geometry "+$6+$7" -composite \
    "$assets/ui/player1you.png" -geometry +5+103 -composite \
    "$assets/ui/player2you.png" -geometry +5+169 -composite "$assets/ui/soundOn.png" -geometry +16+4 -composite -alpha off "$1"
}
# Clicks at a canvas point until the screen shows PICTURE: the pointer moves first, as a
# hand does, and the click is tried again while the screen has not changed.
click_until() {  # X Y PICTURE MAX_DIFFERING
  local tries
  xdotool mousemove $(($1 * 4 + 2)) $(($2 * 4 + 2))
  for tries in 1 2 3 4 5; do
    canvas_shot  # also gives the game time to see the pointer move
    xdotool click 1
    wait_for "$3" "$4" 2 && return 0
  done
  return 1
}
# Canvas x of the left end of the full-health bar on the right half of the screen, where
# fighter 1 starts; empty when there is none.
fighter1_bar_x() {
  convert "$work/canvas.png" -crop 240x256+240+0 +repage -fill black +opaque "#0ff000" \
    -format "%@" info: 2>/dev/null | sed -n 's/^[0-9]*x[0-9]*+\([0-9]*\)+[0-9]*$/\1/p' | awk '{print $1 + 240}'
}

convert "$assets/ui/title.png" -alpha off "$work/title.png"
menu_with "$work/menu-start.png" 46 22 38 66 38 132
menu_with "$work/menu-ocean.png" 352 22 38 66 38 132
menu_with "$work/menu-ocean-skin.png" 352 22 148 66 38 132

# --- 1. start: window, caption, title ----------------------------------------------------
step "the title in a 1920 x 1024 window captioned Pebbleclash"
start_game "$game" "$assets" "$work/game.err"
[ "$(xdotool getwindowname "$window")" = "Pebbleclash" ] || fail "caption is $(xdotool getwindowname "$window")"
[ "$(window_size "$window")" = "1920 1024" ] || fail "window is $(window_size "$window")"
wait_for "$work/title.png" 0 "$patience" || fail "the title is not on the screen"
# The whole screen, not only the shrunk canvas: every canvas pixel is a 4 x 4 block.
convert "$assets/ui/title.png" -alpha off -scale 400% "$work/title4x.png"
[ "$(compare -metric AE "$work/shot.png" "$work/title4x.png" null: 2>&1 || true)" = "0" ] ||
  fail "the screen is not the title replicated 4 x 4"

# --- 2. other keys and right clicks keep the title --------------------------------------------------------
step "other keys and clicks keep the title; Space opens the menu"
xdotool mousemove 960 512 key a key Escape click 3
for _ in 1 2 3 4 5; do  # a few screens' worth: the title must still be there
  canvas_shot
  [ "$(differing "$work/title.png")" = "0" ] || fail "a key other than Space or Return, or a right click, left the title"
done
xdotool key space
wait_for "$work/menu-start.png" 0 "$patience" || fail "Space did not open the menu with its frames at the start places"

# --- 3. the mouse selects a map and a skin -----------------------------------------------
step "clicks move the map frame to Ocean and fighter 1's frame to skin 5"
click_until 360 30 "$work/menu-ocean.png" 0 || fail "the Ocean click did not move the map frame to (352, 22)"
click_until 155 72 "$work/menu-ocean-skin.png" 0 || fail "the skin click did not move fighter 1's frame"

# --- 4. the match on Ocean, fighter 1 walks left, Escape goes back -------------------------
step "Start shows the Ocean arena; Left moves fighter 1; Escape returns to the menu"
# Ocean's own look, drawn through the headless path on the same pictures: only the fighters,
# their bars and the power-up may differ from it.
"$(dirname "$game")/pebbleclash-replay" --assets "$assets" --map 3 --frames 1 --snapshot "1=$work/ocean.png" >/dev/null
click_until 420 240 "$work/ocean.png" 2500 || fail "Start did not show the Ocean arena"
# Fighter 1 drops down its edge column at the start: wait until it has landed.
landed() {
  start_x="$(fighter1_bar_x)"
  [ -n "$start_x" ] && convert "$work/canvas.png" -crop 16x1+"$start_x"+221 +repage -format "%[hex:p{0,0}]" info: |
    grep -qi "0FF000"
}
start_x=""
wait_until "$patience" landed || true
[ "$start_x" = "464" ] || fail "fighter 1 is not at its start column (bar at x=${start_x:-none})"
xdotool keydown Left
moved=""
went_left() {
  x="$(fighter1_bar_x)"
  if [ -n "$x" ] && [ "$x" -lt "$start_x" ]; then moved="$x"; fi
  [ -n "$moved" ]
}
wait_until "$patience" went_left || true
xdotool keyup Left
[ -n "$moved" ] || fail "holding Left did not move fighter 1"
echo "  fighter 1 went from x=$start_x to x=$moved"
xdotool key Escape
wait_for "$work/menu-ocean-skin.png" 0 "$patience" || fail "Escape did not return to the menu with Ocean selected"

# --- 4b. a defeat, the banner, a pause and a rematch ------------------------------------
step "on Bloodbath fighter 2 walks off; the banner shows; P pauses and plays on; Enter is a rematch"
# part_like X Y W H PICTURE PX PY: whether the canvas's W x H at (X, Y) equals PICTURE's at (PX, PY).
part_like() {
  convert "$work/canvas.png" -crop "$3x$4+$1+$2" +repage "$work/part.png"
  convert "$5" -crop "$3x$4+$6+$7" +repage -alpha off "$work/want.png"
  [ "$(compare -metric AE "$work/part.png" "$work/want.png" null: 2>&1 || true)" = "0" ]
}
banner_up() { part_like 200 2 60 8 "$assets/ui/player1win.png" 60 2; }
paused_up() { part_like 220 118 40 20 "$assets/ui/paused.png" 63 20; }
playing() { ! paused_up; }
rematched() { ! banner_up; }
menu_with "$work/menu-bloodbath.png" 148 44 148 66 38 132
click_until 198 54 "$work/menu-bloodbath.png" 0 || fail "the Bloodbath click did not move the map frame"
left_menu() { [ "$(differing "$work/menu-bloodbath.png")" -gt 1000 ]; }
xdotool key Return
# A key held through the match's set-up counts only once pressed again: F goes down once
# the arena shows.
wait_until "$patience" left_menu || fail "Enter did not start the match"
xdotool keydown f
wait_until "$patience" banner_up || fail "fighter 2 walked off Bloodbath's ledge but no banner for fighter 1 showed"
xdotool keyup f
xdotool key p
wait_until "$patience" paused_up || fail "P did not pause the match"
xdotool key p
wait_until "$patience" playing || fail "P did not play on"
xdotool key Return
wait_until "$patience" rematched || fail "Enter after the banner did not set up a rematch"
xdotool key Escape
wait_for "$work/menu-bloodbath.png" 0 "$patience" || fail "Escape did not return to the menu after the rematch"

# --- 4c. fighter 2 to the CPU, by clicks on its choice ---------------------------------------
step "two clicks on fighter 2's choice give it to the CPU at hard; in the match it moves by itself"
convert "$work/menu-bloodbath.png" "$assets/ui/player2cpuHard.png" -geometry +5+169 -composite -alpha off \
  "$work/menu-cpu-hard.png"
convert "$work/menu-bloodbath.png" "$assets/ui/player2cpuEasy.png" -geometry +5+169 -composite -alpha off \
  "$work/menu-cpu-easy.png"
click_until 21 176 "$work/menu-cpu-easy.png" 0 || fail "a click on fighter 2's choice did not give it to the CPU at easy"
click_until 21 176 "$work/menu-cpu-hard.png" 0 || fail "a second click did not make it hard"
# Fighter 2's full bar on the left half of the screen, where it starts.
fighter2_bar() {
  convert "$work/canvas.png" -crop 240x256+0+0 +repage -fill black +opaque "#0ff000" -format "%@" info: 2>/dev/null
}
xdotool key Return
wait_until "$patience" left_menu || fail "Enter did not start the match against the CPU"
canvas_shot
first="$(fighter2_bar)"
moved_on_its_own() { canvas_shot; [ "$(fighter2_bar)" != "$first" ]; }
wait_until "$patience" moved_on_its_own || fail "the CPU's fighter 2 did not move ($first)"
xdotool key Escape
wait_for "$work/menu-cpu-hard.png" 0 "$patience" || fail "Escape did not return to the menu with fighter 2 still the CPU's"
click_until 21 176 "$work/menu-bloodbath.png" 0 || fail "a third click did not give fighter 2 back to a person"

# --- 4d. a pointer that moves and clicks at once ---------------------------------------------
step "a pointer moved and clicked in one command lands every time: fighter 2 to easy, hard and back"
# Each click comes from a pointer that stood away from every button, in the same command
# as the move, so the frame it arrives in began with the pointer elsewhere. Exactly one
# step each, never tried again: a click lost, or counted twice, shows the wrong choice.
quick_click() {  # X Y PICTURE
  xdotool mousemove 962 1002  # canvas (240, 250), where nothing is
  canvas_shot                 # frames go by with the pointer there
  xdotool mousemove $(($1 * 4 + 2)) $(($2 * 4 + 2)) click 1
  wait_for "$3" 0 "$patience"
}
quick_click 21 176 "$work/menu-cpu-easy.png" || fail "a moving click on fighter 2's choice was lost (1 of 3)"
quick_click 21 176 "$work/menu-cpu-hard.png" || fail "a moving click on fighter 2's choice was lost (2 of 3)"
quick_click 21 176 "$work/menu-bloodbath.png" || fail "a moving click on fighter 2's choice was lost (3 of 3)"

# --- 4e. the menu by the keyboard alone ------------------------------------------------------
step "Tab, the arrows and C pick fighter 1's skin, fighter 2's skin and HARD; Enter plays against it"
menu_with "$work/menu-keys.png" 148 44 170 66 38 154
convert "$work/menu-keys.png" "$assets/ui/player2cpuHard.png" -geometry +5+169 -composite -alpha off \
  "$work/menu-keys-hard.png"
xdotool mousemove 960 1010  # out of the way, over nothing
xdotool key Tab Right Tab Down c c
# The focus ring sits in the gaps round fighter 2's block: only its dotted pixels differ.
wait_for "$work/menu-keys-hard.png" 600 "$patience" || fail "the keys did not move the frames and make fighter 2 hard"
xdotool key Return
wait_until "$patience" left_menu || fail "Enter did not start the match the keys set up"
canvas_shot
first="$(fighter2_bar)"
wait_until "$patience" moved_on_its_own || fail "the CPU's fighter 2 did not move after the keyboard's choice ($first)"
xdotool key Escape
wait_for "$work/menu-keys-hard.png" 0 "$patience" || fail "Escape did not return to the menu with the keyboard's choice"

# --- 5. a window-close request ends the game with status 0 -----------------------------------
step "closing the window ends the game with status 0"
closes_with_status_zero "$work/game.err"

# --- 5b. the next run starts with the last selection ---------------------------------------
step "started again, the menu shows the selection of the last match started"
start_game "$game" "$assets" "$work/again.err"
wait_for "$work/title.png" 0 "$patience" || fail "the title is not on the screen the second time"
xdotool key space
wait_for "$work/menu-keys-hard.png" 0 "$patience" || fail "the menu did not start with the remembered selection"
grep -q "^pilot2 = hard$" "$XDG_CONFIG_HOME/pebbleclash/settings.conf" ||
  fail "the settings file does not name the hard CPU: $(cat "$XDG_CONFIG_HOME/pebbleclash/settings.conf")"
closes_with_status_zero "$work/again.err"

# --- 6. a missing picture: status 1, named, no window ---------------------------------------
step "a missing picture stops the game before any window"
cp -r "$assets" "$work/assets"
rm "$work/assets/weapons/bomb.png"
status=0
(cd "$work/assets" && exec "$game") 2>"$work/missing.err" || status=$?
[ "$status" = 1 ] || fail "status $status with a picture missing"
grep -q "weapons/bomb.png" "$work/missing.err" || fail "the message does not name the file: $(cat "$work/missing.err")"
[ "$(wc -l <"$work/missing.err")" = 1 ] || fail "more than one line on standard error"
[ -z "$(xdotool search --name Pebbleclash 2>/dev/null || true)" ] || fail "a window appeared"

echo "PASS"
