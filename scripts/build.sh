#!/usr/bin/env bash
# Configures and builds one tree: scripts/build.sh release | asan  (KESTO_JOBS=N limits the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
case "$kind" in
  release) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) options=(-DCMAKE_BUILD_TYPE=Debug -DKESTO_SANITIZE=ON) ;;
  *) echo "build.sh: unknown build kind '$kind' (release or asan)" >&2; exit 2 ;;
esac

cmake -S . -B "build/$kind" -G Ninja -DKESTO_WERROR=ON "${options[@]}" >/dev/null
cmake --build "build/$kind" -j "${KESTO_JOBS:-$(nproc)}"
