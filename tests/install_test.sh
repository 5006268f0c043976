#!/usr/bin/env bash
# An installed copy starts wherever it is moved to: installs BUILD into a temporary prefix, moves
# the prefix, plays SCRIPT with the moved program headless, then takes its Game1 layout away to
# show that the program read its files from the moved copy and not from the source tree.
# Usage: install_test.sh BUILD SCRIPT
set -euo pipefail
build=$1
script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/installed" >/dev/null
mv "$tmp/installed" "$tmp/moved"
bin="$tmp/moved/bin/escape-trio"
"$bin" --headless --script "$script" --screenshots "$tmp/screenshots" | tail -n 1
layout="$tmp/moved/share/escape-trio/games/game1/layout.txt"
rm "$layout"
if out=$("$bin" --headless --script "$script" --screenshots "$tmp/screenshots" 2>&1); then
  echo "install_test: the walkthrough passed without the installed layout" >&2
  exit 1
fi
if ! grep -qF "$layout" <<<"$out"; then
  echo "install_test: the program did not look for the installed layout ($layout):" >&2
  echo "$out" | head -n 5 >&2
  exit 1
fi
echo "install_test: the moved copy read its own files"
