#!/usr/bin/env bash
# The game as a player gets it: installed into a fresh prefix and unpacked from the .deb,
# each copy started from a folder of its own under a real X server, led from the title to
# the menu and closed there, once more with --window; then the validators Debian and the
# desktops use.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR WM_CLOSE
# Every wait polls with a timeout; nothing waits a fixed time for the game.
set -euo pipefail

build="$(cd "$1" && pwd)"
source_dir="$(cd "$2" && pwd)"
wm_close="$3"
assets="$source_dir/assets"
failure_name=install
source "$source_dir/tests/e2e/x_session.sh"
step() { echo "== $*"; }

# --- the two copies --------------------------------------------------------------------------
step "cmake --install into a fresh prefix"
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
step "cpack -G DEB, unpacked with dpkg-deb -x"
(cd "$build" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb="$(ls "$work"/package/pebbleclash_*.deb)"
dpkg-deb -x "$deb" "$work/unpacked"

# Nothing that only belongs to the build may come along.
for tool in pebbleclash-replay pebbleclash-art pebbleclash-bench pebbleclash-tests; do
  [ -z "$(find "$work/prefix" "$work/unpacked" -name "$tool*")" ] || fail "$tool was installed"
done

start_xvfb 1920x1024

# The whole screen against a canvas picture replicated 4 x 4.
convert "$assets/ui/title.png" -alpha off -scale 400% "$work/title4x.png"
convert "$assets/ui/menu.png" \
  "$assets/ui/selectorLong.png" -geometry +46+22 -composite \
  "$assets/ui/selectorShort.png" -geometry +38+66 -composite \
  "$assets/ui/selectorShort.png" -geometry +38+132 -composite \
  "$assets/ui/player1you.png" -geometry +5+103 -composite \
  "$assets/ui/player2you.png" -geometry +5+169 -composite "$assets/ui/soundOn.png" -geometry +16+4 -composite -alpha off -scale 400% "$work/menu4x.png"
wait_for() {  # PICTURE SECONDS: until the screen is exactly PICTURE
  local deadline=$((SECONDS + $2)) d
  while :; do
    import -window root "$work/shot.png"
    d="$(compare -metric AE "$work/shot.png" "$1" null: 2>&1 || true)"
    [ "$d" = "0" ] && return 0
    [ "$SECONDS" -ge "$deadline" ] && { echo "  $d pixels differ from $(basename "$1")" >&2; return 1; }
  done
}

# Docks match a window to its launcher by the class the desktop entry names.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$work"/prefix/share/applications/*.desktop)"
[ -n "$wm_class" ] || fail "the desktop entry names no StartupWMClass"
has_wm_class() {  # NAME: the game's window carries the desktop entry's class
  local got
  got="$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\(.*\)", "\(.*\)"$/\2/p')"
  [ "$got" = "$wm_class" ] || fail "$1: the window's class is \"$got\", the desktop entry names \"$wm_class\""
}

# play COPY GAME: from a folder that holds no pictures, title, Space, menu, close: status 0.
play() {
  local name="$1" game="$2"
  step "$name: started from another folder, the title, the menu, a close request"
  mkdir -p "$work/elsewhere-$name"
  start_game "$game" "$work/elsewhere-$name" "$work/$name.err"
  has_wm_class "$name"
  wait_for "$work/title4x.png" "$patience" || fail "$name: the title is not on the screen"
  xdotool key space
  wait_for "$work/menu4x.png" "$patience" || fail "$name: Space did not open the menu"
  closes_with_status_zero "$work/$name.err"
}

play installed "$work/prefix/games/pebbleclash"
play unpacked "$work/unpacked/usr/games/pebbleclash"

step "installed, --window: a window at a whole multiple of the canvas, smaller than the screen"
start_game "$work/prefix/games/pebbleclash" "$work/elsewhere-installed" "$work/window.err" --window
whole_window() {
  read -r w h <<<"$(window_size "$window")"
  [ $((w % 480)) = 0 ] && [ $((h % 256)) = 0 ] && [ $((w / 480)) = $((h / 256)) ] && [ "$w" -lt 1920 ]
}
until_within "$patience" whole_window || true
{ [ $((w % 480)) = 0 ] && [ $((h % 256)) = 0 ] && [ "$w" -lt 1920 ]; } || fail "--window gave a window of ${w}x$h"
echo "  a ${w}x$h window"
closes_with_status_zero "$work/window.err"

step "a renamed copy keeps the window's class"
cp "$work/prefix/games/pebbleclash" "$work/prefix/games/clash-renamed"
start_game "$work/prefix/games/clash-renamed" "$work/elsewhere-installed" "$work/renamed.err" --window
has_wm_class renamed
closes_with_status_zero "$work/renamed.err"

step "an unknown option: status 2, one line naming it and --help, no window"
status=0
"$work/prefix/games/pebbleclash" --no-such-option >"$work/bad.out" 2>"$work/bad.err" || status=$?
[ "$status" = 2 ] || fail "status $status for an unknown option"
[ "$(cat "$work/bad.err")" = "pebbleclash: unknown option \"--no-such-option\"; try 'pebbleclash --help'" ] ||
  fail "standard error is not the one line: $(cat "$work/bad.err")"
[ ! -s "$work/bad.out" ] || fail "something on standard output: $(cat "$work/bad.out")"
[ -z "$(xdotool search --name Pebbleclash 2>/dev/null || true)" ] || fail "a window appeared"

# --- the validators ----------------------------------------------------------------------------
step "desktop-file-validate"
for f in "$work"/prefix/share/applications/*.desktop; do desktop-file-validate "$f" || fail "$f"; done
step "appstreamcli validate --no-net"
for f in "$work"/prefix/share/metainfo/*.xml; do appstreamcli validate --no-net "$f" || fail "$f"; done
step "lintian"
# Root is what CI runs as; lintian only remarks on it. Errors and warnings fail the test.
lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' ||
  true
lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"

echo "PASS"
