# Sourced by the scripts that drive the shipped game under a real X server: a private work
# folder and settings folder, an X server of our own, the game started and found by its window, its end after a
# close request, and everything started here ended by its pid on the way out.
# Set `failure_name` before sourcing: a failing run keeps its last screen under that name.

work="$(mktemp -d)"
# The game remembers its display here, in an empty folder of this run's own: never in the
# settings of whoever runs the tests, which would change what the game shows.
export XDG_CONFIG_HOME="$work/config"
# How long any wait for the X server or the game may take before it counts as a failure. A
# loaded machine can be many times slower than an idle one; every wait ends as soon as
# what it waits for is there, so only a failing run ever waits this long.
patience=90
# No sound card on a test machine: the dummy driver plays into nothing and says nothing, so
# the game's standard error holds only what the run is checked for.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
pids=()       # everything started here, oldest first
game_pid=""
window=""

session_cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do [ -n "${pids[i]}" ] && kill "${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do [ -n "${pids[i]}" ] && wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap session_cleanup EXIT

fail() {
  echo "FAIL${fail_context:+ ($fail_context)}: $*" >&2
  local kept="${TMPDIR:-/tmp}/pebbleclash-$failure_name-failure.png"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "$kept" && echo "last screen kept in $kept" >&2
  # What the window and the game were doing, so that a failure seen once can be read.
  if [ -n "$window" ]; then
    echo "game window $window: $(window_size "$window" 2>/dev/null), focus on $(xdotool getwindowfocus 2>/dev/null)" >&2
    xprop -id "$window" _NET_WM_STATE 2>/dev/null >&2 || true
  fi
  [ -n "$game_pid" ] && { kill -0 "$game_pid" 2>/dev/null && echo "game $game_pid running" >&2 || echo "game $game_pid ended" >&2; }
  exit 1
}

# start_xvfb WIDTHxHEIGHT: an X server on a display it picks itself (it writes the number
# once it accepts clients); exports DISPLAY. -noreset: an X server resets when its last
# client leaves, and a game started again right after the first one closed could knock
# while it did.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  local pid=$! deadline=$((SECONDS + patience))
  pids+=("$pid")
  while [ ! -s "$work/display" ] && [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  xdpyinfo >/dev/null 2>&1 || fail "cannot reach Xvfb on $DISPLAY"
}

# start_game PROGRAM FOLDER ERRFILE [ARGS...]: starts the game in FOLDER and waits for its
# window captioned Pebbleclash; sets game_pid and window.
start_game() {
  local program="$1" folder="$2" err="$3" deadline=$((SECONDS + patience))
  shift 3
  (cd "$folder" && exec "$program" "$@") 2>"$err" &
  game_pid=$!
  pids+=("$game_pid")
  window=""
  while [ "$SECONDS" -lt "$deadline" ]; do
    window="$(xdotool search --onlyvisible --name '^Pebbleclash$' 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at start: $(cat "$err")"
    sleep 0.1
  done
  fail "no window captioned Pebbleclash after $patience s"
}

# closes_with_status_zero ERRFILE: sends the window a close request, as a window manager's
# close button does, and expects the game to end with status 0.
closes_with_status_zero() {
  local deadline=$((SECONDS + patience))
  "$wm_close" "$window"
  while kill -0 "$game_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.05; done
  kill -0 "$game_pid" 2>/dev/null && fail "the game still runs $patience s after the close request"
  local status=0 i
  wait "$game_pid" || status=$?
  for i in "${!pids[@]}"; do
    if [ "${pids[i]}" = "$game_pid" ]; then pids[i]=""; fi
  done
  game_pid=""
  [ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$1")"
}

# until_within SECONDS COMMAND...: runs COMMAND every tenth of a second until it holds; false if it
# still does not after SECONDS.
until_within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

window_size() {  # WINDOW -> "W H"
  xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}'
}
