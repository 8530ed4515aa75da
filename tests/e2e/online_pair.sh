#!/usr/bin/env bash
# online_pair.sh REPLAY LOBBY ASSETS FRAMES FAULTS MAP [OUT]
# Two replay tools play each other through a lobby of their own on 127.0.0.1, the host's
# fighter hard and the joiner's easy, for FRAMES frames at 60 a second, with the lobby's
# --faults FAULTS (DELAY_MS:JITTER_MS:STALL_PCT). Passes when both print the same trace of
# exactly FRAMES frames and the host's recording, played offline, prints it too. Each
# side's last --stats line goes to standard output; OUT, when given, keeps the traces and
# recordings. Everything started here is ended by its pid.
set -euo pipefail
replay="$1" lobby="$2" assets="$3" frames="$4" faults="$5" map="$6" out="${7:-}"
work="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  if [ -n "$out" ]; then mkdir -p "$out" && cp "$work"/* "$out"/ 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/*.err; do [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; tail -5 "$f" >&2; }; done
  exit 1
}
# Every wait ends as soon as what it waits for is there; only a failing run waits this long.
patience=60
wait_for_line() {  # FILE PATTERN PID: the first line of FILE matching PATTERN
  local i
  for ((i = 0; i < patience * 10; i++)); do
    if grep -m1 -E "$2" "$1" 2>/dev/null; then return 0; fi
    kill -0 "$3" 2>/dev/null || { grep -m1 -E "$2" "$1" 2>/dev/null && return 0; return 1; }
    sleep 0.1
  done
  return 1
}

"$lobby" --listen 127.0.0.1:0 --faults "$faults" >"$work/lobby.out" 2>"$work/lobby.err" &
pids+=("$!")
listening="$(wait_for_line "$work/lobby.out" '^listening on ws://' "${pids[0]}")" || fail "the lobby did not start"
url="${listening#listening on }"

cd "$assets"
"$replay" --online "$url" --host --map "$map" --cpu 1:hard --frames "$frames" --actors \
  --record "$work/host.replay" --stats >"$work/host.out" 2>"$work/host.err" &
host=$!
pids+=("$host")
room="$(wait_for_line "$work/host.out" '^room [A-Z0-9]{6}$' "$host")" || fail "the host got no room"
"$replay" --online "$url" --join "${room#room }" --cpu 2:easy --frames "$frames" --actors \
  --record "$work/join.replay" --stats >"$work/join.trace" 2>"$work/join.err" &
join=$!
pids+=("$join")

# Both end by themselves once the closing handshake is done; a bound for one that hangs.
deadline=$((SECONDS + frames / 60 + patience * 2))
for p in "$host" "$join"; do
  while kill -0 "$p" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "a peer did not end within $((frames / 60 + patience * 2)) s"
    sleep 0.2
  done
  wait "$p" || fail "a peer ended with status $?"
done

tail -n +2 "$work/host.out" >"$work/host.trace"
[ "$(head -1 "$work/host.out")" = "$room" ] || fail "the host's first line is not its room"
lines="$(grep -c '^[0-9]' "$work/host.trace" || true)"
[ "$lines" = "$frames" ] || fail "the host printed $lines frames, not $frames"
cmp -s "$work/host.trace" "$work/join.trace" || fail "the two traces differ: $(cmp "$work/host.trace" "$work/join.trace" || true)"
skins="$(sed -n 's/.*--skins \([0-9]*,[0-9]*\).*/\1/p' "$work/host.replay" | head -1)"
"$replay" --map "$map" --skins "$skins" --frames "$frames" --actors "$work/host.replay" >"$work/offline.trace" 2>"$work/offline.err" ||
  fail "the recording does not replay"
cmp -s "$work/host.trace" "$work/offline.trace" || fail "the recording replays to another trace"
cmp -s <(grep -v '^#' "$work/host.replay") <(grep -v '^#' "$work/join.replay") || fail "the two recordings differ"
grep '^online:' "$work/host.err" | tail -1
grep '^online:' "$work/join.err" | tail -1
