#!/usr/bin/env bash
# Launch/home cycles of the shell's busy test module, headless: peak memory after 1,000 cycles and
# after 10,000 must be the same (nothing grows per cycle), and no module leaves anything behind.
# Both runs read scripts of the same length, so the script's own size is the same in both.
# Usage: bench/cycles.sh [BUILD_DIR] (a Release build with tests; default build-bench).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
app="$build/tests/escape-trio-fixture"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
total=10000
# Before home, each cycle lowers the pause overlay that an ad break of the schedule may have put up.
cycle='tap b1\nframes 1\nwait 100\ndeactivate\ntap back_btn\ntap home\nexpect orphans 0\nexpect sounds hum\n'
idle='wait 0\nwait 0\nwait 0\nwait 0\nwait 0\nwait 0\nwait 0\nwait 0\n'
for n in 1000 10000; do
  {
    printf 'tap nextbtn\nwait 10\n'
    for i in $(seq "$total"); do
      if [ "$i" -le "$n" ]; then printf "$cycle"; else printf "$idle"; fi
    done
  } >"$tmp/cycles$n.script"
  /usr/bin/time -f "%M %e" -o "$tmp/time$n" "$app" --headless --script "$tmp/cycles$n.script" \
    >"$tmp/out$n" 2>/dev/null || true
  read -r kb secs < <(tail -n 1 "$tmp/time$n")
  echo "$n cycles: $(tail -n 1 "$tmp/out$n"), peak memory $((kb / 1024)) MB, ${secs} s"
done
