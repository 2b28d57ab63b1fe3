#!/usr/bin/env bash
# Sets everything up, builds, and starts Kesto Editor with an optional file to open.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: there is no display to open the window on (DISPLAY is not set)" >&2
  exit 1
fi
exec build/release/src/app/kestoed "$@"
