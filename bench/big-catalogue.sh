#!/usr/bin/env bash
# A built-in catalogue of N designs per list (shirts and pants), for the frame benchmarks at
# sizes beyond the sample's: the sample's folder copied, its designs repeated to N and the
# description's counts set to N (its cap is 2000 a list). With M (the 4th argument, else
# TAILOR_BENCH_ITEMS), every sticker, texture and wrapper group is scaled the same way to M items
# (its pictures repeated as hard links, so that a catalogue at the cap costs little disk).
#
#   bench/big-catalogue.sh N OUT [SOURCE] [M]     (SOURCE: default build/release/Resources)
#   TAILOR_BENCH_RESOURCES=OUT build/bench/bench/MainSceneFrameBench
set -euo pipefail
n=${1:?designs per list}
out=${2:?output folder}
src=${3:-build/release/Resources}
m=${4:-${TAILOR_BENCH_ITEMS:-}}
[ -f "$src/Loader.json" ] || { echo "no built-in catalogue at '$src'" >&2; exit 2; }
case $n in '' | *[!0-9]*) echo "N must be a number" >&2; exit 2 ;; esac
[ "$n" -ge 1 ] && [ "$n" -le 2000 ] || { echo "N must be 1 to 2000 (the description's cap)" >&2; exit 2; }
if [ -n "$m" ]; then
  case $m in *[!0-9]*) echo "M must be a number" >&2; exit 2 ;; esac
  [ "$m" -ge 1 ] && [ "$m" -le 2000 ] || { echo "M must be 1 to 2000 (the description's cap)" >&2; exit 2; }
fi
rm -rf "$out"
cp -r "$src" "$out"
for kind in 1.Shirt 2.Pants; do
  have=$(find "$out/Masks/$kind" -maxdepth 1 -name 'mask*' -type d | wc -l)
  for ((i = have; i < n; i++)); do
    cp -r "$out/Masks/$kind/mask$((i % have))" "$out/Masks/$kind/mask$i"
  done
done
# Item i of a group is a link to item i % have of the same group (have: the group's items at
# first), and so is its belt picture, where that one has one.
repeat() {  # folder, file prefix, file suffix[, a companion picture's name, with # for the number]
  local dir=$1 pre=$2 suf=$3 with=${4:-} have i
  have=$(find "$dir" -maxdepth 1 -regextype posix-extended -regex ".*/$pre[0-9]+${suf//./\\.}" | wc -l)
  [ "$have" -ge 1 ] || return 0
  for ((i = have; i < m; i++)); do
    ln -f "$dir/$pre$((i % have))$suf" "$dir/$pre$i$suf"
    if [ -n "$with" ] && [ -f "$dir/${with//#/$((i % have))}" ]; then
      ln -f "$dir/${with//#/$((i % have))}" "$dir/${with//#/$i}"
    fi
  done
}
if [ -n "$m" ]; then
  for g in "$out"/Stickers/*/; do
    if [ "$(basename "$g")" = Belts ]; then repeat "${g%/}" sticker .png "temp_#.png"; else repeat "${g%/}" sticker .png; fi
  done
  for g in "$out"/Textures/*/; do repeat "${g%/}" tex .png; done
  for g in "$out"/Wrappers/*/; do repeat "${g%/}" wrapper .png "wrapper#_front.png"; done
fi
python3 - "$out/Loader.json" "$n" "${m:-0}" <<'PY'
import json, sys
path, n, m = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path) as f:
    d = json.load(f)
d["CountMaskShirt"] = n
d["CountMaskPants"] = n
if m:
    for key in ("CountTexturesInGroup", "CountStickersInGroup", "CountWrapperInGroup"):
        d[key] = [m] * len(d[key])
with open(path, "w") as f:
    json.dump(d, f)
PY
# The folder's list of its files, which the app reads instead of walking the folder.
(cd "$out" && find . -type f ! -name ContentIndex.txt | sed 's|^\./||' | LC_ALL=C sort >ContentIndex.txt)
echo "$out: $n designs per list${m:+, $m items per sticker, texture and wrapper group}"
