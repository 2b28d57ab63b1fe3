#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb picks a free display itself (-displayfd), so
# servers started at once, by parallel tests or by test runs in other trees, never race for one.
# -noreset: the server stays up as it is when its last client goes (a test that kills the program
# would otherwise have the next client connect while the server resets, and fail to open it).
set -uo pipefail
state=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$state/display" 2>"$state/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$state"' EXIT
for _ in $(seq 200); do
  [ -s "$state/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$state/display" ]; then
  echo "onxvfb: the X server did not start:" >&2
  cat "$state/log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$state/display")"
"$@"
