#!/usr/bin/env bash
# Sets everything up, builds the release tree and the benchmark inputs, and runs every benchmark:
# the Google Benchmark programs (arguments are passed on to them), then the side-by-side tables
# against QScintilla (and QPlainTextEdit for loading): loading and saving, painting and scrolling,
# typing a key, opening a large file with background formatting, highlighting Pascal and HTML
# (beside Lexilla's lexers too when their sources are configured); and Kesto Editor's window from
# its creation, and the program from its start, with a file to its first painted screen.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release
bench/corpus.sh build/corpus
for b in build/release/bench/*_bench; do
  case "$(basename "$b")" in load_bench | paint_bench | keystroke_bench | background_bench | *_highlight_bench | startup_bench | launch_bench | recovery_bench | gutter_bench) continue ;; esac
  echo "== $b"
  "$b" "$@"
done
echo "== build/release/bench/load_bench build/corpus"
QT_QPA_PLATFORM=offscreen build/release/bench/load_bench build/corpus
echo "== build/release/bench/paint_bench build/corpus"
QT_QPA_PLATFORM=offscreen build/release/bench/paint_bench build/corpus
echo "== build/release/bench/keystroke_bench"
KESTO_CORPUS=build/corpus QT_QPA_PLATFORM=offscreen build/release/bench/keystroke_bench
echo "== build/release/bench/background_bench build/corpus"
QT_QPA_PLATFORM=offscreen build/release/bench/background_bench build/corpus
for language in pascal html; do
  echo "== build/release/bench/${language}_highlight_bench build/corpus"
  QT_QPA_PLATFORM=offscreen "build/release/bench/${language}_highlight_bench" build/corpus
done
echo "== build/release/bench/gutter_bench build/corpus"
QT_QPA_PLATFORM=offscreen build/release/bench/gutter_bench build/corpus
echo "== build/release/bench/startup_bench build/corpus/pascal-20mb.pas"
QT_QPA_PLATFORM=offscreen build/release/bench/startup_bench build/corpus/pascal-20mb.pas
echo "== build/release/bench/recovery_bench build/corpus/pascal-20mb.pas"
build/release/bench/recovery_bench build/corpus/pascal-20mb.pas
echo "== build/release/bench/launch_bench build/release/src/app/kestoed build/corpus/pascal-20mb.pas"
tests/onxvfb.sh env QT_QPA_PLATFORM=xcb build/release/bench/launch_bench build/release/src/app/kestoed build/corpus/pascal-20mb.pas
