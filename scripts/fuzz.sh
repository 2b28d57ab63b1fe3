#!/usr/bin/env bash
# Builds the fuzz tree (build/fuzz: clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs fuzz targets over seeds written from real files:
#   scripts/fuzz.sh TARGET SECONDS   one target, for example scripts/fuzz.sh undo_stream 600
#   scripts/fuzz.sh all SECONDS      every target for SECONDS each, KESTO_JOBS of them at a time
# Targets: load_save undo_stream key_lists key_files dyn_text block_paste picture. Inputs that reach new
# code are kept in build/fuzz/inputs/TARGET for the next run; an input that breaks a property or
# crashes is written to build/fuzz/findings/TARGET/ and fails the run (run the target on that
# file to see the report again). Checks named in tests/fuzz/pending wait for a fix elsewhere
# and are skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(load_save undo_stream key_lists key_files dyn_text block_paste picture)
usage() { echo "usage: scripts/fuzz.sh TARGET|all SECONDS (targets: ${targets[*]})" >&2; exit 2; }
[ $# -eq 2 ] || usage
which=$1 seconds=$2
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage  # 0 would be no limit to libFuzzer
if [ "$which" = all ]; then
  chosen=("${targets[@]}")
else
  [[ " ${targets[*]} " == *" $which "* ]] || usage
  chosen=("$which")
fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi

tree=build/fuzz
jobs=${KESTO_JOBS:-$(nproc)}
cmake -S . -B "$tree" -G Ninja -DKESTO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$tree" -j "$jobs" --target fuzz

# Seeds, written afresh: the real files of the corpus script through the control's writers, and
# small pictures of installed packages.
bench/corpus.sh build/corpus >/dev/null
rm -rf "$tree/seeds"
KESTO_CORPUS=build/corpus QT_QPA_PLATFORM=offscreen "$tree/tests/fuzz/fuzz_seeds" "$tree/seeds" 2>/dev/null
# Inputs that once broke a property run first, every time.
for dir in tests/fuzz/regressions/*/; do cp "$dir"* "$tree/seeds/$(basename "$dir")/"; done
mapfile -t pictures < <(dpkg -L qt6-base-dev cmake-data cmake-doc 2>/dev/null | grep -E '\.(png|gif|jpe?g|bmp|ico|xpm)$' | sort)
copied=0
for f in "${pictures[@]}"; do
  if [ "$copied" -lt 40 ] && [ -f "$f" ] && [ "$(stat -c %s "$f")" -le 16384 ]; then
    cp "$f" "$tree/seeds/picture/real-$copied-$(basename "$f")"
    copied=$((copied + 1))
  fi
done

KESTO_FUZZ_PENDING=$(awk '!/^#/ && NF { print $1 }' tests/fuzz/pending | paste -sd, -)
export KESTO_FUZZ_PENDING
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:suppressions=$PWD/tests/asan.supp
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
if [ -n "$KESTO_FUZZ_PENDING" ]; then echo "fuzz: checks waiting for fixes, skipped: $KESTO_FUZZ_PENDING"; fi

run_target() {
  local t=$1 log=$tree/logs/$1.log
  local limits=(-max_len=4096) asan=$ASAN_OPTIONS
  # A decoder may ask for what a file only claims (libpng allocates a chunk's announced length,
  # up to 2 GB, before it reads the chunk): such requests fail here, as they may on a small
  # machine, and the picture must then be refused cleanly.
  if [ "$t" = picture ]; then limits=(-max_len=16384); asan=$asan:allocator_may_return_null=1:max_allocation_size_mb=256; fi
  mkdir -p "$tree/inputs/$t" "$tree/findings/$t" "$tree/logs"
  if ASAN_OPTIONS=$asan "$tree/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 "${limits[@]}" -print_final_stats=1 \
      -artifact_prefix="$tree/findings/$t/" "$tree/inputs/$t" "$tree/seeds/$t" >"$log" 2>&1; then
    local done_line runs
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
    echo "fuzz $t: no finding in ${seconds} s, $runs executions, $(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9a-zA-Z]+')"
  else
    echo "fuzz $t: FINDING (log $log, input in $tree/findings/$t/):"
    grep -E -A3 'property broken|ERROR: (Address|Undefined|Leak)Sanitizer|runtime error|ERROR: libFuzzer' "$log" | head -n 12 || true
    return 1
  fi
}

failed=0
pids=()
for t in "${chosen[@]}"; do
  run_target "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
