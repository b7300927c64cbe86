#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan and runs each for a bounded time, all
# at once: FUZZ_SECONDS per target (default 45), so the wall time stays about FUZZ_SECONDS
# whatever the core count (on two cores each target gets less of a core, not more time).
# The committed seeds under fuzz/corpus/ are read, never written: new inputs go to a scratch
# corpus under build/fuzz/run/. Crash inputs are kept there and printed; the exit code is
# non-zero when any target fails.
#   FUZZ_SECONDS=600 bash scripts/fuzz.sh      # a longer local run
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
targets=(png jpeg bundle json server_path)
build=build/fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAILOR_SANITIZE=ON \
  -DTAILOR_FUZZ=ON -DTAILOR_BUILD_TESTS=OFF -DTAILOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target tailor-fuzz
run="$build/run"
rm -rf "$run"
mkdir -p "$run"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$run/$t"
  # -timeout: one input that takes over 10 s is a hang; -rss_limit_mb: a blow-up is a failure.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$run/$t-" "$run/$t" "fuzz/corpus/$t" >"$run/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "fuzz_$t FAILED (log: $run/$t.log):"
    grep -E "ERROR|SUMMARY|check failed|runtime error|Test unit written" "$run/$t.log" | head -10
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/$t.log")
  corpus=$(grep -E '^#[0-9]+' "$run/$t.log" | tail -1 | sed -n 's/.*corp: \([0-9]*\/[0-9A-Za-z]*\).*/\1/p')
  echo "fuzz_$t: ${runs:-?} runs in ${seconds} s, corpus ${corpus:-?} (inputs/bytes)"
done
exit "$failed"
