#!/usr/bin/env bash
# The replay tool built for another target, run with the desktop tool's own command lines:
# every committed case gives its trace byte for byte, seeded CPU players play the desktop's
# matches move for move, a script piped in and snapshots saved elsewhere come out as the
# desktop's do, and bad input ends the same way, status and message alike. The tool is the
# browser's build for node (a .js) or a program that runs another processor's build
# (scripts/arm64-replays makes one for arm64 under qemu).
#   replays.sh TOOL DESKTOP_REPLAY SOURCE_DIR
set -uo pipefail
case "$1" in
  *.js) tool=(node "$(realpath "$1")") ;;
  *) tool=("$(realpath "$1")") ;;
esac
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
  if "${tool[@]}" --actors ${args% *} "$replays/$script" >"$tmp/$name.trace" 2>"$tmp/$name.err" &&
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
  for x in "$@"; do a+=("${x//@/$tmp/tool-}"); b+=("${x//@/$tmp/desktop-}"); done
  # Through a pipe, written slowly: node reads standard input as it comes.
  (sleep 0.2; cat "$replays/duel.replay") | "${tool[@]}" "${a[@]}" >"$tmp/tool.out" 2>"$tmp/tool.err"
  local tool_status=${PIPESTATUS[1]}
  "$desktop" "${b[@]}" <"$replays/duel.replay" >"$tmp/desktop.out" 2>"$tmp/desktop.err"
  local desktop_status=$?
  if [ "$tool_status" != "$desktop_status" ] || ! cmp -s "$tmp/tool.out" "$tmp/desktop.out" ||
     ! cmp -s "$tmp/tool.err" "$tmp/desktop.err"; then
    fail "$label: status $tool_status against $desktop_status; $(head -c 300 "$tmp/tool.err")"
    return
  fi
  for f in "$tmp"/tool-*; do
    [ -e "$f" ] || continue
    cmp -s "$f" "${f/tool-/desktop-}" || { fail "$label: $(basename "$f") differs"; return; }
  done
  rm -f "$tmp"/tool-* "$tmp"/desktop-*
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
# The CPU players weigh their plans in doubles, where a processor's rounding shows first: on
# every map a hard one against an easy or a hard one, each seeded, plays the desktop's match
# frame for frame.
strengths=(easy hard)
for map in 0 1 2 3 4 5 6 7; do
  same_run "CPU players on map $map" --assets "$source/assets" --map "$map" --frames 1800 \
    --cpu 1:hard --cpu "2:${strengths[map % 2]}" --seed "$((map + 11))" --actors -
done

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
  "${tool[@]}" $args </dev/null >"$tmp/tool.out" 2>"$tmp/tool.err"
  tool_status=$?
  # shellcheck disable=SC2086
  "$desktop" $args </dev/null >"$tmp/desktop.out" 2>"$tmp/desktop.err"
  desktop_status=$?
  if [ "$tool_status" = 2 ] && [ "$desktop_status" = 2 ] && cmp -s "$tmp/tool.err" "$tmp/desktop.err" &&
     [ ! -s "$tmp/tool.out" ]; then
    pass
  else
    fail "bad input \"$args\": status $tool_status (desktop $desktop_status): $(head -1 "$tmp/tool.err")"
  fi
done

# Online play is the desktop tool's: a build without the network (node's, or the tool built
# alone for arm64) says so in one line, before anything.
"${tool[@]}" --online ws://127.0.0.1:1 --host --frames 5 </dev/null >"$tmp/tool.out" 2>"$tmp/tool.err"
tool_status=$?
if [ "$tool_status" = 2 ] && [ ! -s "$tmp/tool.out" ] && [ "$(wc -l <"$tmp/tool.err")" = 1 ] &&
   grep -q -- "--online is the desktop tool's" "$tmp/tool.err"; then
  pass
else
  fail "--online in node: status $tool_status: $(head -2 "$tmp/tool.err")"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
