#!/usr/bin/env bash
# Installs what is missing, builds the game three ways with warnings as errors (the release build
# beside the other two), and runs every gate:
#   build-asan/     Debug with AddressSanitizer and UndefinedBehaviorSanitizer: a smoke run of the
#                   program, then the whole test suite with a short monkey run
#   build-release/  Release: the long monkey run, the game being about 30 times faster there
#   build-fuzz/     clang's libFuzzer targets, each fuzzed for 15 seconds (tools/fuzz.sh)
# The sanitizer suite runs last, so its summary closes the output.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
JOBS=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEKA_SANITIZE=ON -DTEKA_BENCH=OFF \
  -DTEKA_WERROR=ON >/dev/null
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEKA_WERROR=ON >/dev/null
fuzz=false
if command -v clang++ >/dev/null 2>&1; then
  fuzz=true
  # tools/fuzz.sh sets the rest of this build's options and keeps this one.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTEKA_WERROR=ON >/dev/null
fi

# The release build goes on beside the others with half the jobs (so the compilers' memory stays
# in bounds); its monkey starts once its program is built.
release() {
  local jobs=$(((JOBS + 1) / 2)) status=0
  cmake --build build-release -j "$jobs" --target teka-monkey
  ctest --test-dir build-release -R '^monkey$' --verbose >build-release/monkey.log 2>&1 &
  local monkey=$!
  cmake --build build-release -j "$jobs" || status=$?
  wait "$monkey" || status=$?
  return "$status"
}
release >build-release/side.log 2>&1 &
release_pid=$!

# The sanitizer monkey is the suite's longest test: it starts as soon as its program is built.
cmake --build build-asan -j "$JOBS" --target teka-monkey
ctest --test-dir build-asan -R '^monkey$' --verbose >build-asan/monkey.log 2>&1 &
asan_monkey_pid=$!
cmake --build build-asan -j "$JOBS"
# Smoke run of the real program: headless, a screenshot of the start room.
build-asan/teka-ria --headless --frames 60 --save-dir "$(mktemp -d)" --seed 1 --screenshot build-asan/smoke.png
# Short fuzzing of every input format the game reads (clang's libFuzzer, in build-fuzz/).
if $fuzz; then
  tools/fuzz.sh 15
fi

if wait "$release_pid"; then
  echo "release build: no warnings"
  echo "release monkey: $(grep -o -m 1 'teka-monkey: seed.*' build-release/monkey.log)"
else
  cat build-release/side.log build-release/monkey.log 2>/dev/null || true
  echo "test.sh: the release build or its monkey run failed"
  exit 1
fi

if wait "$asan_monkey_pid"; then
  echo "sanitizer monkey: $(grep -o -m 1 'teka-monkey: seed.*' build-asan/monkey.log)"
else
  cat build-asan/monkey.log
  echo "test.sh: the sanitizer monkey run failed"
  exit 1
fi

# The test suite last, so its summary closes the output.
ctest --test-dir build-asan --output-on-failure -j "$JOBS" -E '^monkey$'

