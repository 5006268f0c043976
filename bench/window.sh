#!/usr/bin/env bash
# The app in its window against the floor, a bare SDL program that opens a window and draws one
# picture, in one run under Xvfb (:81): exec to the first picture, peak memory on the title, CPU
# while the title stands still, and peak memory after each game's walkthrough played in the
# window, CPU while each game's first room stands still; with the ratios to the floor.
# Usage: bench/window.sh [BUILD_DIR] (a Release build; default build-bench). RENDERER picks the
# app's --renderer (default auto).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-bench}" && pwd)"
app="$build/app/escape-trio"
bare="$build/bench/bench_bare_window"
watch="$build/bench/bench_window_watch"
runs=5
# The X display of this run: WINDOW_DISPLAY, default :81.
display="${WINDOW_DISPLAY:-:81}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
if ! command -v Xvfb >/dev/null || [ ! -x "$watch" ]; then
  echo "window.sh: needs Xvfb and bench_window_watch (the X11 headers at build time)" >&2
  exit 2
fi
Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY="$display" SDL_AUDIODRIVER=dummy
renderer=(--renderer "${RENDERER:-auto}")

# A field (picture_ms, peak_mb, ...) of the watcher's line.
field() { grep -o "$1=[-0-9.]*" | cut -d= -f2; }
# The median of numbers, one a line.
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

for _ in $(seq "$runs"); do
  "$watch" --settle 200 -- "$bare" >>"$tmp/bare"
  "$watch" --settle 200 -- "$app" "${renderer[@]}" >>"$tmp/app"
done
bare_first=$(field picture_ms <"$tmp/bare" | median)
app_first=$(field picture_ms <"$tmp/app" | median)
echo "first picture, exec to drawn (median of $runs): app $app_first ms, bare $bare_first ms, x$(ratio "$app_first" "$bare_first")"

# The title standing still: a second to settle (the menu's warm-up), then 10 s of idle CPU.
"$watch" --settle 1000 --idle 10000 -- "$bare" >"$tmp/bare_idle"
"$watch" --settle 1000 --idle 10000 -- "$app" "${renderer[@]}" >"$tmp/app_idle"
bare_peak=$(field peak_mb <"$tmp/bare_idle")
app_peak=$(field peak_mb <"$tmp/app_idle")
echo "peak memory on the title: app $app_peak MB ($(field threads <"$tmp/app_idle") threads), bare $bare_peak MB, x$(ratio "$app_peak" "$bare_peak")"
echo "idle CPU over 10 s on the title: app $(field idle_cpu_s <"$tmp/app_idle") s, bare $(field idle_cpu_s <"$tmp/bare_idle") s"

# Each game's first room standing still (its clock ticking, its music playing): 4 s to settle,
# then 10 s of idle CPU, median of 3.
for game in 1 2 3; do
  printf 'tap nextbtn\nwait 10\ntap b%s\nframes 1\nwait 10\ntap playbtn\nwait 30000\n' "$game" \
    >"$tmp/still$game.script"
  for _ in 1 2 3; do
    (cd "$tmp" && "$watch" --settle 4000 --idle 10000 -- "$app" "${renderer[@]}" \
      --script "$tmp/still$game.script" 2>/dev/null) >>"$tmp/still$game"
  done
  echo "idle CPU over 10 s in Game$game's first room: app $(field idle_cpu_s <"$tmp/still$game" | median) s"
done

# Each game's walkthrough in the window, at real speed, without its screenshots.
for script in "$root"/tests/scripts/app/game*_walkthrough.script; do
  name=$(basename "$script" _walkthrough.script)
  grep -v '^screenshot' "$script" >"$tmp/$name.script"
  (cd "$tmp" && "$watch" --wait -- "$app" "${renderer[@]}" --script "$tmp/$name.script" 2>/dev/null |
    grep 'map_ms' >"$tmp/$name.watch")
  peak=$(field peak_mb <"$tmp/$name.watch")
  echo "peak memory after the $name walkthrough in the window: $peak MB, x$(ratio "$peak" "$bare_peak") (script status $(field status <"$tmp/$name.watch"))"
done
