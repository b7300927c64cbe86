#!/usr/bin/env bash
# Whole-process start of the app to its main window, headless: the median wall time of RUNS runs
# of `tailor --headless --until Canvas/MainWindow` (exec, dynamic linking, set-up, loading, the
# fade into the main window and the exit), beside the same binary's `--help` (exec, dynamic
# linking and exit: the floor under any start), both measured in this run.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#
# BASELINE=/path/to/an/older/tailor adds that binary's start, run in turn with the current one
# (A B A B ...) so that a drifting machine moves both alike. It is asked for the main window with
# a script step (waitActive) so that a build from before --until can be compared too; the
# current binary is then timed that way as well, which stops as soon as the main window is
# active (under its fade) where --until also waits for the fade to end.
# Each binary keeps its own data folder across its runs (a returning user's start); the first
# run of each is a warm-up and not counted.
set -euo pipefail

build=${1:-build/release}
runs=${2:-10}
app="$build/tailor"
[ -x "$app" ] || { echo "startup.sh: no $app (build the release configuration first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[{"waitActive": "Canvas/MainWindow", "timeout": 60}, {"quit": true}]\n' >"$work/wait.json"

# Wall time of one run of "$@" in milliseconds (output thrown away); fails if the run fails.
run_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "startup.sh: failed: $*" >&2; return 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000}'; }

current=(--headless --until Canvas/MainWindow --data-dir "$work/current")
baseline=()
[ -n "${BASELINE:-}" ] && baseline=("$BASELINE" --headless --script "$work/wait.json" --data-dir "$work/baseline")

scripted=("$app" --headless --script "$work/wait.json" --data-dir "$work/scripted")

run_ms "$app" "${current[@]}" >/dev/null
if [ ${#baseline[@]} -gt 0 ]; then
  run_ms "${baseline[@]}" >/dev/null
  run_ms "${scripted[@]}" >/dev/null
fi
run_ms "$app" --help >/dev/null
for ((i = 0; i < runs; i++)); do
  run_ms "$app" "${current[@]}" >>"$work/current.ms"
  if [ ${#baseline[@]} -gt 0 ]; then
    run_ms "${baseline[@]}" >>"$work/baseline.ms"
    run_ms "${scripted[@]}" >>"$work/scripted.ms"
  fi
  run_ms "$app" --help >>"$work/help.ms"
done

main=$(median <"$work/current.ms")
floor=$(median <"$work/help.ms")
echo "start to the main window: $main ms (median of $runs)"
echo "process floor (--help):   $floor ms"
awk -v a="$main" -v b="$floor" 'BEGIN {printf "ratio to the floor:       %.1f x\n", a / b}'
if [ ${#baseline[@]} -gt 0 ]; then
  base=$(median <"$work/baseline.ms")
  same=$(median <"$work/scripted.ms")
  echo "baseline, until the main window is active (script): $base ms ($BASELINE)"
  echo "this build, the same way:                           $same ms"
  awk -v a="$same" -v b="$base" 'BEGIN {printf "ratio, the same way:  %.2f\n", a / b}'
  awk -v a="$main" -v b="$base" 'BEGIN {printf "ratio, --until to the baseline: %.2f\n", a / b}'
fi
