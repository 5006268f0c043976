#!/usr/bin/env bash
# Runs a command and checks its exit status and that its stderr matches a pattern:
#   expect_status.sh STATUS PATTERN COMMAND [ARGS...]
set -u
want="$1" pattern="$2"
shift 2
err=$("$@" 2>&1 >/dev/null)
got=$?
if [ "$got" -ne "$want" ]; then
  echo "exit status $got, expected $want; stderr was:"; echo "$err"; exit 1
fi
if ! grep -qE -- "$pattern" <<<"$err"; then
  echo "stderr does not match '$pattern':"; echo "$err"; exit 1
fi
n=$(grep -c . <<<"$err")
if [ "$n" -ne 1 ]; then
  echo "expected one line on stderr, got $n:"; echo "$err"; exit 1
fi
