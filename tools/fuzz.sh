#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan+UBSan, in build-fuzz/) and runs each for SECONDS
# (default 20), all at once. Inputs that crash are kept in fuzz/regressions/NAME/, where the
# normal build's fuzz_replay test feeds them again on every run; the exit code is non-zero
# when any target found one.
#
#   tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-20}
TARGETS=(ini content sprites sounds room fonts script)
BUILD=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTEKA_FUZZ=ON -DTEKA_SANITIZE=ON -DTEKA_BENCH=OFF >/dev/null
mkdir -p "$BUILD"
if ! cmake --build "$BUILD" -j "$(nproc)" --target "${TARGETS[@]/#/teka-fuzz-}" >"$BUILD/build.log" 2>&1; then
  cat "$BUILD/build.log"
  exit 1
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${TARGETS[@]}"; do
  mkdir -p "$BUILD/corpus/$t" "$BUILD/logs" "fuzz/regressions/$t"
  # New inputs go to the first folder (the build's); the checked-in seeds are only read.
  # The level tables' seeds are whole shipped tables, up to 34 KB.
  max_len=8192
  [ "$t" = content ] && max_len=40960
  "$BUILD/teka-fuzz-$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -artifact_prefix="fuzz/regressions/$t/" -print_final_stats=1 \
    "$BUILD/corpus/$t" "fuzz/corpus/$t" >"$BUILD/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!TARGETS[@]}"; do
  t=${TARGETS[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  # A crashed fuzzer never ran its exit handlers: its scratch folder goes here.
  rm -rf "/dev/shm/teka-fuzz-${pids[$i]}" "${TMPDIR:-/tmp}/teka-fuzz-${pids[$i]}"
  if [ "$status" -eq 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $t: ok, $runs runs in ${SECONDS_EACH}s"
  else
    failed+=("$t")
    echo "fuzz $t: FAILED; input kept in fuzz/regressions/$t/, log in $BUILD/logs/$t.log"
    tail -n 40 "$BUILD/logs/$t.log"
  fi
done
# Folders with nothing in them are not worth keeping in the tree.
find fuzz/regressions -mindepth 1 -type d -empty -delete
[ ${#failed[@]} -eq 0 ]
