#!/usr/bin/env bash
# Whole-process start of the app to its main window, headless: the median wall time of RUNS runs
# of `tailor --headless --until Canvas/MainWindow` (exec, dynamic linking, set-up, loading, the
# fade into the main window and the exit), beside the same binary's `--help` (exec, dynamic
# linking and exit: the floor under any start), all measured in this run.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]
#
# Four starts are timed, in turn within each round so that a drifting machine moves them alike:
#   first, online      a fresh data folder, the default run (the app hosts its sample content
#                      server itself and fetches the online screens' files from it; the
#                      catalogue is the built-in one, as the scenes' content source says)
#   returning, online  the same with the data folder of an earlier online start
#   first, offline     a fresh data folder, --offline (built-in content)
#   returning, offline the same with the data folder of an earlier offline start
# The returning folders are made by a warm-up start that is not counted.
#
# BASELINE=/path/to/an/older/tailor times that binary the same four ways in the same rounds
# (A B A B ...), and prints the ratios.
set -euo pipefail

build=${1:-build/release}
runs=${2:-10}
app="$build/tailor"
[ -x "$app" ] || { echo "startup.sh: no $app (build the release configuration first)" >&2; exit 2; }
[ -z "${BASELINE:-}" ] || [ -x "$BASELINE" ] || { echo "startup.sh: no $BASELINE" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Wall time of one run of "$@" in microseconds (output thrown away); fails if the run fails.
run_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "startup.sh: failed: $*" >&2; return 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median() { sort -n | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000}'; }

bins=(current)
declare -A binary=([current]="$app")
if [ -n "${BASELINE:-}" ]; then
  bins+=(baseline)
  binary[baseline]="$BASELINE"
fi
modes=(first-online returning-online first-offline returning-offline)

# One start of binary $1 in mode $2; a first start gets a folder of its own, thrown away after.
start_once() {
  local bin=$1 mode=$2 dir flags=()
  case $mode in *offline) flags=(--offline) ;; esac
  case $mode in
    first-*) dir="$work/fresh-$bin"; rm -rf "$dir" ;;
    returning-*) dir="$work/kept-$bin-${mode#returning-}" ;;
  esac
  run_us "${binary[$bin]}" --headless "${flags[@]}" --until Canvas/MainWindow --data-dir "$dir"
}

for bin in "${bins[@]}"; do
  start_once "$bin" returning-online >/dev/null
  start_once "$bin" returning-offline >/dev/null
  run_us "${binary[$bin]}" --help >/dev/null
done
for ((i = 0; i < runs; i++)); do
  for mode in "${modes[@]}"; do
    for bin in "${bins[@]}"; do start_once "$bin" "$mode" >>"$work/$bin-$mode.us"; done
  done
  run_us "$app" --help >>"$work/help.us"
done

floor=$(median <"$work/help.us")
printf '%-20s %12s' "start (median of $runs)" "this build"
[ ${#bins[@]} -gt 1 ] && printf ' %12s %8s' baseline ratio
printf '\n'
for mode in "${modes[@]}"; do
  cur=$(median <"$work/current-$mode.us")
  printf '%-20s %9s ms' "$mode" "$cur"
  if [ ${#bins[@]} -gt 1 ]; then
    base=$(median <"$work/baseline-$mode.us")
    printf ' %9s ms' "$base"
    awk -v a="$cur" -v b="$base" 'BEGIN {printf " %8.2f", a / b}'
  fi
  awk -v a="$cur" -v f="$floor" 'BEGIN {printf "   (%.1f x the floor)\n", a / f}'
done
echo "process floor (--help): $floor ms"
[ -z "${BASELINE:-}" ] || echo "baseline: $BASELINE"
