#!/usr/bin/env bash
# CPU use of the windowed app, as a percentage of one core, in a virtual display.
#
#   bench/idle-cpu.sh [--mode rest|winter|stories] [--peer PresentPeer] [BINARY...]
#
#   rest     (default) the main window at rest, once the first start's story set has played
#            and closed (rest and stories with the decoration off, whatever the date)
#   winter   the same with the holiday decoration on (the built-in server's date set to
#            25.12.2026): the snow falls behind the catalogue
#   stories  while the first start's story set plays (a progress line runs along the top)
#
# Each binary (default build/release/tailor) starts with a fresh data folder; several binaries
# are measured one after the other in the same run (e.g. an older build beside the new one).
# With --peer, the last binary's window reports what it presented during the span (frames,
# pixels, rects), and the peer program (bench/PresentPeer.cpp) presents the same area at the
# same rate in the same display: the floor of showing that animation at all.
#
# Environment: SPAN_SECONDS (default 10; 8 for stories, which play 15 s), SETTLE_SECONDS (4).
set -euo pipefail
mode=rest
peer=
bins=()
while [ $# -gt 0 ]; do
  case "$1" in
    --mode) mode=$2; shift 2 ;;
    --peer) peer=$2; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) bins+=("$1"); shift ;;
  esac
done
[ ${#bins[@]} -gt 0 ] || bins=(build/release/tailor)
case "$mode" in
  rest|winter) span=${SPAN_SECONDS:-10} ;;
  stories) span=${SPAN_SECONDS:-8} ;;
  *) echo "unknown mode '$mode' (rest, winter or stories)" >&2; exit 2 ;;
esac
settle=${SETTLE_SECONDS:-4}
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 2; }
for bin in "${bins[@]}"; do
  [ -x "$bin" ] || { echo "no app at '$bin' (build the release configuration first)" >&2; exit 2; }
done
[ -z "$peer" ] || [ -x "$peer" ] || { echo "no peer program at '$peer'" >&2; exit 2; }

extra=()
# The decoration follows the server's date: on for winter, off otherwise (the clock may be in
# the season), so that each mode measures its own animation.
if [ "$mode" = winter ]; then extra=(--set content.serverDate=25.12.2026); else extra=(--set content.serverDate=15.06.2026); fi

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }  # utime + stime, in clock ticks
hz=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/tailor-idle.XXXXXX)
app=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$app" ] && kill "$app" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The window's own count of what it presented (a line in the log on SIGUSR1).
present_stats() {  # pid log -> "frames pixels rects"
  local before
  before=$(grep -c "Window presented" "$2" || true)
  kill -USR1 "$1"
  for _ in $(seq 1 100); do
    [ "$(grep -c "Window presented" "$2" || true)" -gt "$before" ] && break
    sleep 0.05
  done
  grep "Window presented" "$2" | tail -1 | sed -E 's/.*presented ([0-9]+) frames, ([0-9]+) pixels in ([0-9]+) rects.*/\1 \2 \3/'
}

measure() {  # bin index -> prints a line; sets stats_* when the window reports them
  local bin=$1 dir=$work/run$2 log
  mkdir -p "$dir"
  log=$dir/tailor.log
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --data-dir "$dir/data" --log "$log" "${extra[@]}" \
    >"$dir/out.txt" 2>&1 &
  app=$!
  pid=
  # xvfb-run starts the display server and then the app; the app's own pid is the one to read.
  local ready=0
  for _ in $(seq 1 300); do
    pid=$(pgrep -n -f -- "^$bin --data-dir $dir/data" || true)
    # The story set opens over the home window as soon as its pictures are in; the catalogue
    # becomes ready behind it, or once it closes.
    if [ -n "$pid" ] && grep -q -e "load complite" -e "has no pictures" "$log" 2>/dev/null; then
      ready=1
      break
    fi
    sleep 0.1
  done
  if [ "$ready" != 1 ]; then
    echo "$bin: the app did not load its story set" >&2
    cat "$dir/out.txt" >&2
    exit 1
  fi
  if [ "$mode" = stories ]; then
    sleep 1  # the story window's opening
  else
    # The first start plays its story set (5 s a page) and closes it; then the window rests.
    if grep -q "load complite" "$log"; then
      local pages
      pages=$(find "$(dirname "$bin")/content/server" -path "*News/phone/en/news*.png" 2>/dev/null | wc -l)
      sleep $(( ${pages:-3} * 5 + 2 ))
    fi
    for _ in $(seq 1 300); do
      grep -q "Catalogue ready" "$log" && break
      sleep 0.1
    done
    grep -q "Catalogue ready" "$log" || { echo "$bin: the catalogue never became ready" >&2; exit 1; }
    sleep "$settle"
  fi
  local reports=0
  grep -q -a "Window presented" "$bin" && reports=1
  local s0 s1 t0 t1 st0= st1=
  [ "$reports" = 1 ] && st0=$(present_stats "$pid" "$log")
  t0=$(ticks "$pid")
  s0=$(date +%s.%N)
  sleep "$span"
  t1=$(ticks "$pid")
  s1=$(date +%s.%N)
  [ "$reports" = 1 ] && st1=$(present_stats "$pid" "$log")
  local wall
  wall=$(awk -v a="$s0" -v b="$s1" 'BEGIN { printf "%.3f", b - a }')
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v w="$wall" -v m="$mode" -v bin="$bin" \
    'BEGIN { printf "%-8s %-32s %6.2f %% of a core over %.1f s", m, bin, 100 * (b - a) / hz / w, w }'
  if [ -n "$st0" ] && [ -n "$st1" ]; then
    read -r f0 p0 r0 <<<"$st0"
    read -r f1 p1 r1 <<<"$st1"
    stats_rate=$(awk -v f="$((f1 - f0))" -v w="$wall" 'BEGIN { printf "%.2f", f / w }')
    stats_pixels=$(( (f1 > f0) ? (p1 - p0) / (f1 - f0) : 0 ))
    stats_rects=$(( (f1 > f0) ? ((r1 - r0) + (f1 - f0) - 1) / (f1 - f0) : 1 ))
    printf "  (presented %s frames/s, %s pixels in %s rects a frame)" "$stats_rate" "$stats_pixels" "$stats_rects"
  fi
  echo
  kill "$pid" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
  pid=
}

stats_rate=
i=0
for bin in "${bins[@]}"; do
  measure "$bin" "$i"
  i=$((i + 1))
done

if [ -n "$peer" ]; then
  if [ -z "$stats_rate" ]; then
    echo "the last binary does not report what it presented: no peer to run" >&2
    exit 1
  fi
  if awk -v r="$stats_rate" 'BEGIN { exit !(r < 0.2) }'; then
    printf "%-8s %-32s (nothing presented: no peer)\n" "$mode" "peer"
  else
    # The window of the app's phone layout in this display (see Host.cpp: 90 % of the height).
    out=$(xvfb-run -a -s "-screen 0 1280x1024x24" "$peer" --window 518x921 --rate "$stats_rate" \
      --pixels "$stats_pixels" --rects "$stats_rects" --seconds "$span")
    printf "%-8s %-32s %s\n" "$mode" "$peer" "${out#peer: }"
  fi
fi
