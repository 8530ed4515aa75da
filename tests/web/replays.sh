#!/usr/bin/env bash
# The replay tool built for the browser's toolchain, run by node with the desktop tool's own
# command lines: every committed case gives its trace byte for byte, a script piped in and
# snapshots saved elsewhere come out as the desktop's do, and bad input ends the same way,
# status and message alike.
#   replays.sh WEB_REPLAY_JS DESKTOP_REPLAY SOURCE_DIR
set -uo pipefail
web=(node "$(realpath "$1")")
desktop="$(realpath "$2")"
source="$(realpath "$3")"
replays="$source/tests/replays"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failed=0 passed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
pass() { passed=$((passed + 1)); }

cd "$source/assets"
while read -r name args; do
  script="${args##* }"
  # shellcheck disable=SC2086
  if "${web[@]}" --actors ${args% *} "$replays/$script" >"$tmp/$name.trace" 2>"$tmp/$name.err" &&
     cmp -s "$tmp/$name.trace" "$replays/$name.trace"; then
    pass
  else
    fail "$name: $(cmp "$tmp/$name.trace" "$replays/$name.trace" 2>&1 | head -1) $(head -1 "$tmp/$name.err")"
  fi
done < <(grep -v '^\s*\(#\|$\)' "$replays/cases")

# From another folder, with --assets, a script piped in and snapshots: the same trace and
# the same pictures as the desktop tool's.
cd "$tmp"
same_run() {  # LABEL ARGS... (an argument "@" stands for the output folder's prefix)
  local label="$1"
  shift
  local a=() b=()
  for x in "$@"; do a+=("${x//@/$tmp/web-}"); b+=("${x//@/$tmp/desktop-}"); done
  # Through a pipe, written slowly: node reads standard input as it comes.
  (sleep 0.2; cat "$replays/duel.replay") | "${web[@]}" "${a[@]}" >"$tmp/web.out" 2>"$tmp/web.err"
  local web_status=${PIPESTATUS[1]}
  "$desktop" "${b[@]}" <"$replays/duel.replay" >"$tmp/desktop.out" 2>"$tmp/desktop.err"
  local desktop_status=$?
  if [ "$web_status" != "$desktop_status" ] || ! cmp -s "$tmp/web.out" "$tmp/desktop.out" ||
     ! cmp -s "$tmp/web.err" "$tmp/desktop.err"; then
    fail "$label: status $web_status against $desktop_status; $(head -c 300 "$tmp/web.err")"
    return
  fi
  for f in "$tmp"/web-*; do
    [ -e "$f" ] || continue
    cmp -s "$f" "${f/web-/desktop-}" || { fail "$label: $(basename "$f") differs"; return; }
  done
  rm -f "$tmp"/web-* "$tmp"/desktop-*
  pass
}
same_run "piped script, --assets" --assets "$source/assets" --map 3 --frames 200 --draws 3 -
same_run "snapshots" --assets "$source/assets" --map 6 --frames 30 --snapshot 1=@first.png --snapshot 30=@last.png --scale 2 -
same_run "sound events" --assets "$source/assets" --map 0 --frames 600 --actors --sound-events -
same_run "state and arena, a hard CPU" --assets "$source/assets" --map 3 --frames 600 --cpu 2:hard --seed 5 --arena --state --actors -
# The match's sound: every effect's samples, and the mix, to the byte.
same_run "effect digests" --effect-digests
same_run "sound" --assets "$source/assets" --map 3 --frames 300 --sound-events --wav @sound.wav -
same_run "sound, muted" --assets "$source/assets" --map 3 --frames 60 --mute --wav @silence.wav -
same_run "title snapshot" --assets "$source/assets" --screen title --snapshot 1=@title.png
same_run "menu snapshot" --assets "$source/assets" --screen menu --map 3 --skins 5,9 --snapshot 1=@menu.png

# Bad input: status 2 and the desktop's line, whatever is wrong.
bad_cases=(
  "--map 99"
  "--frames 0"
  "--skins 1"
  "--bogus"
  "--screen credits"
  "--snapshot 5"
  "--snapshot 900=$tmp/x.png --frames 10"
  "--snapshot 1=/no/such/folder/x.png"
  "$tmp/no-such.replay"
  "$replays"
  "--assets $source/assets $replays/cases"
)
for args in "${bad_cases[@]}"; do
  # shellcheck disable=SC2086
  "${web[@]}" $args </dev/null >"$tmp/web.out" 2>"$tmp/web.err"
  web_status=$?
  # shellcheck disable=SC2086
  "$desktop" $args </dev/null >"$tmp/desktop.out" 2>"$tmp/desktop.err"
  desktop_status=$?
  if [ "$web_status" = 2 ] && [ "$desktop_status" = 2 ] && cmp -s "$tmp/web.err" "$tmp/desktop.err" &&
     [ ! -s "$tmp/web.out" ]; then
    pass
  else
    fail "bad input \"$args\": status $web_status (desktop $desktop_status): $(head -1 "$tmp/web.err")"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
