#!/bin/bash
# Peak resident memory of the whole app at its main window, per layout.
#
#   bench/peak_memory.sh [BINARY...]      (default: build/release/tailor)
#
# Starts each binary headless, waits (by a script step) until "Canvas/MainWindow" is active,
# then reads VmHWM from /proc/<pid>/status and stops the run. Each layout is measured four ways:
# a first start (a fresh data folder) and a returning one (the folder of an earlier start, not
# measured), each with the default run (online: the app hosts its sample content server and
# fetches the online screens' files from it; the catalogue is the built-in one) and with --offline. Figures are MB and the ratio to one RGBA frame of the layout's screen (1080 x 1920 or
# 1536 x 2048, what the app draws into), beside the 80 MB budget. Several binaries (say a build before and after a change) are
# measured in one run.
set -euo pipefail
cd "$(dirname "$0")/.."
bins=("$@")
[ ${#bins[@]} -eq 0 ] && bins=(build/release/tailor)
budget_kb=$((80 * 1024))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # binary device mode -> VmHWM in kB
  local bin=$1 device=$2 mode=$3 marker="$work/at-main-$device.png" flags=()
  case $mode in *offline) flags=(--offline) ;; esac
  rm -rf "$work/data" "$marker"
  # A returning start: an earlier start (not measured) leaves its data folder.
  case $mode in returning-*)
    "$bin" --headless "${flags[@]}" --device "$device" --data-dir "$work/data" --until Canvas/MainWindow \
      >"$work/log.txt" 2>&1 || { echo "no main window from $bin ($device, warm-up)" >&2; return 1; } ;;
  esac
  # The long wait keeps the app at its main window while the figure is read.
  cat >"$work/steps.json" <<JSON
[{"waitActive": "Canvas/MainWindow", "timeout": 60}, {"screenshot": "$marker"}, {"wait": 600}, {"quit": true}]
JSON
  "$bin" --headless "${flags[@]}" --device "$device" --data-dir "$work/data" --script "$work/steps.json" \
    >"$work/log.txt" 2>&1 &
  local pid=$! hwm=""
  for _ in $(seq 1 3000); do
    [ -s "$marker" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  if [ -s "$marker" ]; then
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$hwm" ]; then
    echo "no main window from $bin ($device); log: $(tail -3 "$work/log.txt")" >&2
    return 1
  fi
  echo "$hwm"
}

printf '%-32s %-7s %-18s %9s %12s %10s\n' binary layout start "peak MB" "x one frame" "of budget"
for bin in "${bins[@]}"; do
  for device in phone tablet; do
    if [ "$device" = phone ]; then frame_kb=$((1080 * 1920 * 4 / 1024)); else frame_kb=$((1536 * 2048 * 4 / 1024)); fi
    for mode in first-online returning-online first-offline returning-offline; do
      kb=$(measure "$bin" "$device" "$mode")
      awk -v b="$bin" -v d="$device" -v m="$mode" -v kb="$kb" -v f="$frame_kb" -v budget="$budget_kb" \
        'BEGIN { printf "%-32s %-7s %-18s %9.1f %12.1f %9.0f%%\n", b, d, m, kb / 1024, kb / f, 100 * kb / budget }'
    done
  done
done
