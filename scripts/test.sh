#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Tailor with AddressSanitizer and UBSan and runs every test;
# then builds everything with clang as well, and the engine and the app for 64-bit ARM, so that
# both compilers' warnings (errors here) and the portable fallbacks of vectorised code are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAILOR_SANITIZE=ON -DTAILOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

# No test may lean on the order the tests run in (ctest runs each alone): each test binary again,
# whole, in two fixed shuffled orders, as many at once as there are cores, the longest first.
# A failure names the binary and the seed; `--gtest_shuffle --gtest_random_seed=N` repeats it.
shuffle_log=build/asan/test-output/shuffled
mkdir -p "$shuffle_log"
shuffled() {
  local log="$shuffle_log/$1-seed$2.log" start=$SECONDS
  if ! "build/asan/tests/$1" --gtest_shuffle --gtest_random_seed="$2" >"$log" 2>&1; then
    grep -E '^\[  FAILED|Failure$' "$log" | head -n 40 || true
    tail -n 60 "$log"
    echo "$1 failed in the shuffled order of seed $2 (whole output: $log)"
    return 1
  fi
  echo "$1, shuffled with seed $2: passed in $((SECONDS - start)) s"
}
running=0
shuffle_failed=0
for binary in tailor_scenario_tests tailor_e2e_tests tailor_unit_tests; do
  for seed in 1 2; do
    if [ "$running" -ge "$jobs" ]; then
      wait -n || shuffle_failed=1
      running=$((running - 1))
    fi
    shuffled "$binary" "$seed" &
    running=$((running + 1))
  done
done
while [ "$running" -gt 0 ]; do
  wait -n || shuffle_failed=1
  running=$((running - 1))
done
[ "$shuffle_failed" = 0 ]

# clang, optimised: the app, tools, tests and benchmarks are built, not run.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAILOR_BUILD_BENCH=ON >/dev/null
cmake --build build/clang -j "$jobs"

# 64-bit ARM with the cross GCC: the engine's and the app's libraries (nothing to link against).
if [ "$(uname -m)" = x86_64 ]; then
  cmake -S . -B build/aarch64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DTAILOR_BUILD_TESTS=OFF -DTAILOR_BUILD_BENCH=OFF >/dev/null
  cmake --build build/aarch64 -j "$jobs" --target tailor_app tailor_content_server_lib
fi

# The parsers of outside input under libFuzzer (clang, ASan, UBSan): a bounded run of each.
bash scripts/fuzz.sh
