#!/usr/bin/env bash
# The explorer finds a soft lock and writes it as a script that replays it: a copy of the games
# whose Study hides the tile frame's hotspot (so the red code's clue is never seen and its box never
# opens) must fail with a replay script, and escape-trio playing that script must end short of the
# score screen.
# Usage: soft_lock_test.sh BUILD SOURCE
set -euo pipefail
build=$1
source=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/bin" "$tmp/share/escape-trio" "$tmp/out"
cp "$build/tests/escape-trio-explorer" "$build/app/escape-trio" "$tmp/bin/"
ln -s "$source/assets" "$tmp/share/escape-trio/assets"
cp -r "$source/games" "$tmp/share/escape-trio/games"
layout="$tmp/share/escape-trio/games/game1/layout.txt"
grep -q '^  put hit6 art/p1_tiles.svg .*[0-9]$' "$layout"
sed -i 's|^\(  put hit6 art/p1_tiles.svg .*[0-9]\)$|\1 hidden|' "$layout"
if out=$("$tmp/bin/escape-trio-explorer" --game Game1 --samples 3 --jobs 2 --out "$tmp/out"); then
  echo "soft_lock_test: the explorer finished a Study whose red clue cannot be reached:" >&2
  echo "$out" >&2
  exit 1
fi
script=$(ls "$tmp"/out/explorer-Game1-*.script | head -n 1)
if [ -z "$script" ] || ! grep -qF "replay: escape-trio --headless --script" <<<"$out"; then
  echo "soft_lock_test: no replay script for the failure:" >&2
  echo "$out" >&2
  exit 1
fi
if "$tmp/bin/escape-trio" --headless --script "$script" >"$tmp/replay.txt" 2>&1; then
  echo "soft_lock_test: the replay reached the score screen" >&2
  exit 1
fi
if ! grep -q "FAIL: expect scene gover" "$tmp/replay.txt"; then
  echo "soft_lock_test: the replay did not end short of the score screen:" >&2
  tail -n 3 "$tmp/replay.txt" >&2
  exit 1
fi
echo "soft_lock_test: the explorer found the soft lock and its replay shows it"
