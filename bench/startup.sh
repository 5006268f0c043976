#!/usr/bin/env bash
# Start-up time: from exec to the launcher's title drawn, then exit; in a window under Xvfb and
# headless. Usage: bench/startup.sh [BUILD_DIR] (a Release build; default build-bench).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
app="$build/app/escape-trio"
runs=20
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
printf 'expect launcher #1\nwait 1\n' >"$tmp/first.script"

# Median wall time in milliseconds of `runs` runs of the command.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

echo "headless: $(median_ms "$app" --headless --script "$tmp/first.script") ms (median of $runs)"
if command -v Xvfb >/dev/null; then
  Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  echo "window:   $(DISPLAY=:77 SDL_AUDIODRIVER=dummy median_ms "$app" --script "$tmp/first.script") ms (median of $runs, exec to title drawn and exit)"
else
  echo "window:   skipped (no Xvfb)"
fi
