#!/usr/bin/env bash
# Instructions the app runs over 10 s while a game's first room stands still in the window (its
# clock ticking once a second, its music playing), counted by callgrind under Xvfb: a figure that
# does not depend on what else the machine is doing. Prints the count and the functions that ran
# the most of it.
# Usage: bench/still_instructions.sh [GAME_NUMBER [BUILD_DIR]] (default 1, build-bench, a Release
# build). WINDOW_DISPLAY picks the X display (default :82); SETTLE the seconds the app gets under
# valgrind to reach the room before the count starts (default 40).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-1}"
build="$(cd "${2:-$root/build-bench}" && pwd)"
app="$build/app/escape-trio"
display="${WINDOW_DISPLAY:-:82}"
settle="${SETTLE:-40}"
for tool in Xvfb valgrind callgrind_control callgrind_annotate; do
  if ! command -v "$tool" >/dev/null; then
    echo "still_instructions.sh: needs $tool" >&2
    exit 2
  fi
done
tmp=$(mktemp -d)
trap '[ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; [ -n "${KEEP:-}" ] || rm -rf "$tmp"' EXIT
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
printf 'tap nextbtn\nwait 10\ntap b%s\nframes 1\nwait 10\ntap playbtn\nwait 600000\n' "$game" \
  >"$tmp/still.script"
(cd "$tmp" && exec valgrind --tool=callgrind --instr-atstart=no \
  --callgrind-out-file="$tmp/callgrind.out" "$app" --script "$tmp/still.script" \
  >/dev/null 2>"$tmp/valgrind.log") &
app_pid=$!
sleep "$settle"
callgrind_control -i on "$app_pid" >/dev/null 2>&1
sleep 10
callgrind_control -i off "$app_pid" >/dev/null 2>&1
callgrind_control -d "$app_pid" >/dev/null 2>&1
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
# The largest dump is the app's (a short-lived child of its start-up writes one of its own).
out=$(ls -S "$tmp"/callgrind.out* | head -1)
callgrind_annotate "$out" >"$tmp/annotated" 2>/dev/null
echo "instructions over 10 s in Game$game's first room: $(awk '/PROGRAM TOTALS/ {print $1; exit}' "$tmp/annotated")"
grep -A8 'file:function' "$tmp/annotated" | tail -n +3
