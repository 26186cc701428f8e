#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
JOBS=$(nproc)
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTEKA_SANITIZE=ON -DTEKA_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Smoke run of the real program: headless, a screenshot of the start room.
build-asan/teka-ria --headless --frames 60 --save-dir "$(mktemp -d)" --seed 1 --screenshot build-asan/smoke.png
# Short fuzzing of every input format the game reads (clang's libFuzzer, in build-fuzz/).
if command -v clang++ >/dev/null 2>&1; then
  tools/fuzz.sh 15
fi
# The test suite last, so its summary closes the output.
ctest --test-dir build-asan --output-on-failure -j "$JOBS"
