#!/usr/bin/env bash
# A built-in catalogue of N designs per list (shirts and pants), for the frame benchmarks at
# sizes beyond the sample's: the sample's folder copied, its designs repeated to N and the
# description's counts set to N (its cap is 2000 a list).
#
#   bench/big-catalogue.sh N OUT [SOURCE]     (SOURCE: default build/release/Resources)
#   TAILOR_BENCH_RESOURCES=OUT build/bench/bench/MainSceneFrameBench
set -euo pipefail
n=${1:?designs per list}
out=${2:?output folder}
src=${3:-build/release/Resources}
[ -f "$src/Loader.json" ] || { echo "no built-in catalogue at '$src'" >&2; exit 2; }
case $n in '' | *[!0-9]*) echo "N must be a number" >&2; exit 2 ;; esac
[ "$n" -ge 1 ] && [ "$n" -le 2000 ] || { echo "N must be 1 to 2000 (the description's cap)" >&2; exit 2; }
rm -rf "$out"
cp -r "$src" "$out"
for kind in 1.Shirt 2.Pants; do
  have=$(find "$out/Masks/$kind" -maxdepth 1 -name 'mask*' -type d | wc -l)
  for ((i = have; i < n; i++)); do
    cp -r "$out/Masks/$kind/mask$((i % have))" "$out/Masks/$kind/mask$i"
  done
done
python3 - "$out/Loader.json" "$n" <<'PY'
import json, sys
path, n = sys.argv[1], int(sys.argv[2])
with open(path) as f:
    d = json.load(f)
d["CountMaskShirt"] = n
d["CountMaskPants"] = n
with open(path, "w") as f:
    json.dump(d, f)
PY
# The folder's list of its files, which the app reads instead of walking the folder.
(cd "$out" && find . -type f ! -name ContentIndex.txt | sed 's|^\./||' | LC_ALL=C sort >ContentIndex.txt)
echo "$out: $n designs per list"
