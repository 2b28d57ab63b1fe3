#!/usr/bin/env bash
# Sets everything up, builds the release tree and the benchmark inputs, and runs every benchmark:
# the Google Benchmark programs (arguments are passed on to them), then the side-by-side load
# table against QScintilla and QPlainTextEdit.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release
bench/corpus.sh build/corpus
for b in build/release/bench/*_bench; do
  [ "$(basename "$b")" = load_bench ] && continue
  echo "== $b"
  "$b" "$@"
done
echo "== build/release/bench/load_bench build/corpus"
QT_QPA_PLATFORM=offscreen build/release/bench/load_bench build/corpus
