#!/usr/bin/env bash
# Idle CPU of the windowed app at its main window, as a percentage of one core.
# Starts the app in a virtual display, waits until the catalogue is ready and the opening
# animations are over, then reads the process's CPU time from /proc over a span of seconds.
#
#   bench/idle-cpu.sh [path/to/tailor] [seconds]      (default build/release/tailor, 10 s)
set -euo pipefail
bin=${1:-build/release/tailor}
span=${2:-10}
settle=${SETTLE_SECONDS:-4}
[ -x "$bin" ] || { echo "no app at '$bin' (build the release configuration first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }

dir=$(mktemp -d /tmp/tailor-idle.XXXXXX)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; kill "$app" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"' EXIT
log=$dir/tailor.log

# xvfb-run starts the display server and then the app; the app's own pid is the one to read.
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --data-dir "$dir/data" --log "$log" >"$dir/out.txt" 2>&1 &
app=$!
for _ in $(seq 1 300); do
  pid=$(pgrep -n -f -- "^$bin --data-dir $dir/data" || true)
  [ -n "$pid" ] && grep -q "Catalogue ready" "$log" 2>/dev/null && break
  sleep 0.1
done
if [ -z "$pid" ] || ! grep -q "Catalogue ready" "$log" 2>/dev/null; then
  echo "the app did not reach its main window" >&2
  cat "$dir/out.txt" >&2
  exit 1
fi
sleep "$settle"

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime, in clock ticks
hz=$(getconf CLK_TCK)
t0=$(ticks "$pid")
s0=$(date +%s.%N)
sleep "$span"
t1=$(ticks "$pid")
s1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s0="$s0" -v s1="$s1" \
  'BEGIN { printf "idle CPU at the main window: %.2f %% of a core over %.1f s\n", 100 * (b - a) / hz / (s1 - s0), s1 - s0 }'
