#!/usr/bin/env bash
# Sets everything up, builds, and starts the editor with an optional file to open.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release

# The editor window is not built yet: this command only builds the project so far.
echo "Kesto Editor: the build is complete; the editor window does not exist yet${1:+, so \"$1\" was not opened}."
