#!/usr/bin/env bash
# One of the app's games in figures: its module load from its menu button to its title drawn
# (headless, and in a window under Xvfb), where the load's raster time goes, its walkthrough's
# wall time and peak memory as escape-trio runs it, the walkthrough played many times in one
# process, and its slowest frame in software.
# Usage: bench/game.sh [GAME [BUILD_DIR]] (GAME: a module name, default Game1; BUILD_DIR: a
# Release build, default build-bench).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-Game1}"
build="${2:-$root/build-bench}"
app="$build/app/escape-trio"
bench() { "$build/bench/bench_game" "$game" "$@"; }
script="$root/tests/scripts/app/${game,,}_walkthrough.script"
if [ ! -f "$script" ]; then
  echo "game.sh: $game has no walkthrough script ($script)" >&2
  exit 2
fi
runs=10
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
grep -v '^screenshot' "$script" >"$tmp/no_screenshots.script"

# Median wall time in milliseconds of `runs` runs of the command, in the scratch folder (where
# the walkthrough's screenshots go).
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    (cd "$tmp" && "$@" >/dev/null 2>&1)
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

echo "== module load, $game's menu button to its title drawn"
bench load 20
if command -v Xvfb >/dev/null; then
  Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  for _ in $(seq 5); do
    DISPLAY=:77 SDL_AUDIODRIVER=dummy bench window
  done | tee "$tmp/window" | sed 's/^/  /'
  echo "window: median of 5 $(grep -o 'art [0-9.]* ms' "$tmp/window" | awk '{print $2}' | sort -n |
    awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}') ms"
else
  echo "window: skipped (no Xvfb)"
fi
echo "== where the load's raster time goes"
bench art 12
echo "== the walkthrough, headless, one run per process"
(cd "$tmp" && "$app" --headless --script "$script" | tail -n 1)
echo "with its screenshots: $(median_ms "$app" --headless --script "$script") ms (median of $runs)"
echo "without them:         $(median_ms "$app" --headless --script "$tmp/no_screenshots.script") ms (median of $runs)"
(cd "$tmp" && /usr/bin/time -v "$app" --headless --script "$script" 2>"$tmp/time" >/dev/null)
echo "peak memory with its screenshots: $(awk '/Maximum resident/ {printf "%.1f MB", $6 / 1024}' "$tmp/time")"
(cd "$tmp" && /usr/bin/time -v "$app" --headless --script "$tmp/no_screenshots.script" 2>"$tmp/time" >/dev/null)
echo "peak memory without them:         $(awk '/Maximum resident/ {printf "%.1f MB", $6 / 1024}' "$tmp/time")"
echo "== the walkthrough played many times in one process"
bench plays 2000
bench shellplays 300
echo "== frames in software, art already rasterised"
bench frames 30
