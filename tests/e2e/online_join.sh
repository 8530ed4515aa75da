#!/usr/bin/env bash
# The shipped game joins, under a real X server, a room that the replay tool hosts through a
# lobby on 127.0.0.1: --join goes straight to the room, Enter says ready, and the game's
# fighter (fighter 2, steered with fighter 1's Right) moves in the host's trace; when the
# host has its frames both end, the game saying its friend left. Every process is ended by
# its pid.
#   online_join.sh GAME WM_CLOSE REPLAY LOBBY ASSETS
set -euo pipefail
game="$1"
wm_close="$2"
replay="$3"
lobby="$4"
assets="$5"
failure_name=online-join
source "$(dirname "$0")/x_session.sh"
frames=600

start_xvfb 1920x1080

# The lobby on a free port of the loopback, found from its first line.
"$lobby" --listen 127.0.0.1:0 >"$work/lobby.out" 2>"$work/lobby.err" &
pids+=("$!")
until_within "$patience" grep -q '^listening on ws://' "$work/lobby.out" || fail "no lobby: $(cat "$work/lobby.err")"
url="$(sed -n 's/^listening on //p' "$work/lobby.out")"

# The host: its first line names the room, then the trace of its confirmed frames.
(cd "$assets" && exec "$replay" --online "$url" --host --map 0 --frames "$frames") >"$work/host.out" 2>"$work/host.err" &
host_pid=$!
pids+=("$host_pid")
until_within "$patience" grep -q '^room ' "$work/host.out" || fail "the host opened no room: $(cat "$work/host.err")"
code="$(sed -n '1s/^room //p' "$work/host.out")"

fail_context="joining $code"
start_game "$game" "$assets" "$work/game.err" --window --lobby "$url" --join "$code"
xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true

# Ready once the two have met; the host is ready from the start, so its trace begins.
until_within "$patience" bash -c "xdotool key --window $window Return; sleep 0.5; [ \$(wc -l <'$work/host.out') -ge 2 ]" ||
  fail "the match never started: $(cat "$work/game.err" "$work/host.err")"
xdotool keydown --window "$window" Right

# The host ends by itself after its frames, the closing handshake done with the game.
until_within "$patience" bash -c "! kill -0 $host_pid 2>/dev/null" || fail "the host still plays after $patience s"
xdotool keyup --window "$window" Right
status=0
wait "$host_pid" || status=$?
for i in "${!pids[@]}"; do [ "${pids[i]}" = "$host_pid" ] && pids[i]=""; done
[ "$status" = 0 ] || fail "the host ended with status $status: $(cat "$work/host.err")"

lines="$(wc -l <"$work/host.out")"
[ "$lines" = $((frames + 1)) ] || fail "the host printed $lines lines, not the room and $frames frames"
# Fighter 2's x is a trace line's eighth field.
first_x="$(sed -n '2p' "$work/host.out" | awk '{print $8}')"
last_x="$(tail -n1 "$work/host.out" | awk '{print $8}')"
[ "$first_x" != "$last_x" ] || fail "the game's fighter stood at x = $first_x through the host's trace"

until_within "$patience" grep -q 'online: OPPONENT LEFT' "$work/game.err" || fail "the game never saw the end: $(cat "$work/game.err")"
closes_with_status_zero "$work/game.err"
echo "the game's fighter moved from x = $first_x to $last_x in the host's $frames frames"
