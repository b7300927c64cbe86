#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Tailor with AddressSanitizer and UBSan and runs every test;
# then builds everything with clang as well, and builds the engine's and the app's unit tests for
# 64-bit ARM and runs them under qemu-user, so that both compilers' warnings (errors here) are kept
# and the portable fallbacks of vectorised code are tested.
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
# in two fixed shuffled orders, as many at once as there are cores, the longest first. The long
# scenario binary runs in four shards (each shuffled within itself), so that it does not set the
# pace alone. A failure names the binary, seed and shard; `--gtest_shuffle --gtest_random_seed=N`
# with GTEST_TOTAL_SHARDS / GTEST_SHARD_INDEX repeats it.
shuffle_log=build/asan/test-output/shuffled
mkdir -p "$shuffle_log"
shuffled() {
  local binary=$1 seed=$2 shard=$3 shards=$4 start=$SECONDS
  local log="$shuffle_log/$binary-seed$seed-shard$shard.log"
  if ! GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard \
      "build/asan/tests/$binary" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1; then
    grep -E '^\[  FAILED|Failure$' "$log" | head -n 40 || true
    tail -n 60 "$log"
    echo "$binary failed in the shuffled order of seed $seed, shard $shard of $shards (whole output: $log)"
    return 1
  fi
  echo "$binary, shuffled with seed $seed, shard $shard of $shards: passed in $((SECONDS - start)) s"
}
running=0
shuffle_failed=0
for run in tailor_scenario_tests:4 tailor_e2e_tests:1 tailor_app_tests:1 tailor_engine_tests:1; do
  binary=${run%%:*} shards=${run##*:}
  for seed in 1 2; do
    for ((shard = 0; shard < shards; shard++)); do
      if [ "$running" -ge "$jobs" ]; then
        wait -n || shuffle_failed=1
        running=$((running - 1))
      fi
      shuffled "$binary" "$seed" "$shard" "$shards" &
      running=$((running + 1))
    done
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

# 64-bit ARM with the cross GCC against Debian's arm64 packages: the engine's and the app's unit
# tests are built and run under qemu-user, so the portable fallbacks of the vectorised code (and
# whatever else differs on ARM: fused multiply-add, char signedness, alignment) are tested, not
# only compiled. Each binary runs in as many shards as there are cores, all at once. The scenario
# and end-to-end tests are left out here, for time: each of their cases starts the whole app and
# draws it frame by frame, many times slower under emulation.
if [ "$(uname -m)" = x86_64 ]; then
  arm_start=$SECONDS
  # A tree configured by the old header-only toolchain file keeps the x86 include flags in its
  # cache; it is configured afresh.
  if [ -f build/aarch64/CMakeCache.txt ] && ! grep -q '^TAILOR_QEMU_AARCH64:' build/aarch64/CMakeCache.txt; then
    rm -rf build/aarch64
  fi
  cmake -S . -B build/aarch64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DTAILOR_BUILD_TESTS=ON -DTAILOR_BUILD_BENCH=OFF >/dev/null
  cmake --build build/aarch64 -j "$jobs" --target tailor_engine_tests tailor_app_tests
  # Cases that qemu-user cannot run, whatever the code does: it has no binfmt_misc here, so a
  # target binary cannot start another target binary by itself (the content generator's cases
  # start it under the emulator instead).
  # - The misuse death tests: their "threadsafe" style starts the test binary afresh. The same
  #   misuses still run in their release form (logged and refused).
  # - The link opener with no opener on PATH: qemu-user runs posix_spawn's vfork as a plain fork,
  #   so the child's failed exec never reaches the parent and posix_spawnp reports success.
  # - The check that a headless run maps no SDL: it starts the app's own binary, which the ARM
  #   tree does not build (the scenario tests, which start it too, do not run here either).
  arm_excluded='Cases/EngineMisuseTest.StopsTheProgramWhereItHappens/*:OwnPath.NoOpenerFailsAndIsLogged:SdlOnDemand.*'
  arm_log=build/aarch64/test-output/qemu
  mkdir -p "$arm_log"
  arm_shard() {
    local binary=$1 shard=$2 log="$arm_log/$1-shard$2.log"
    if ! GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$shard \
        qemu-aarch64 "build/aarch64/tests/$binary" --gtest_filter="-$arm_excluded" >"$log" 2>&1; then
      grep -E '^\[  FAILED|Failure$' "$log" | head -n 40 || true
      tail -n 60 "$log"
      echo "$binary failed on 64-bit ARM (qemu-user) in shard $shard of $jobs (whole output: $log)"
      return 1
    fi
  }
  arm_built=$SECONDS
  arm_failed=0
  running=0
  for binary in tailor_app_tests tailor_engine_tests; do
    for ((shard = 0; shard < jobs; shard++)); do
      if [ "$running" -ge "$jobs" ]; then
        wait -n || arm_failed=1
        running=$((running - 1))
      fi
      arm_shard "$binary" "$shard" &
      running=$((running + 1))
    done
  done
  while [ "$running" -gt 0 ]; do
    wait -n || arm_failed=1
    running=$((running - 1))
  done
  [ "$arm_failed" = 0 ]
  echo "64-bit ARM: built in $((arm_built - arm_start)) s, unit tests under qemu-user passed in $((SECONDS - arm_built)) s"
fi

# The parsers of outside input under libFuzzer (clang, ASan, UBSan): a bounded run of each.
bash scripts/fuzz.sh
