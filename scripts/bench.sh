#!/usr/bin/env bash
# Sets everything up, builds the release tree and runs every benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release
for b in build/release/bench/*_bench; do
  echo "== $b"
  "$b" "$@"
done
