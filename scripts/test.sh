#!/usr/bin/env bash
# Sets everything up, then builds and runs every test: once in the release tree, once with
# AddressSanitizer and UndefinedBehaviorSanitizer; then every fuzz target for a short while in
# a clang tree of its own (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:suppressions=$PWD/tests/asan.supp
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for kind in release asan; do
  echo "== $kind build"
  scripts/build.sh "$kind"
  echo "== $kind tests"
  ctest --test-dir "build/$kind" --output-on-failure -j "${KESTO_JOBS:-$(nproc)}"
done

echo "== fuzz targets"
if command -v clang++ >/dev/null; then
  scripts/fuzz.sh all 30
else
  echo "fuzz targets skipped: clang++ is not installed"
fi
