#!/usr/bin/env bash
# Walks the editor's gallery pictures by taps and writes their screenshots into the current
# folder: the picker over a gallery seeded with sample pictures (picture-picker.png), a picked
# picture painted on the shirt (picture-paint.png), a dropped file placed whole as a sticker
# past its crop window (picture-sticker.png), and the notice a gallery that cannot be read shows (picture-denied.png).
# Usage: scripts/screens/editor-picture.sh [BUILD_DIR] [extra app flags, e.g. --device tablet]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build/release}" && pwd)"
shift || true
res="$build/Resources"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

# The gallery: sample pictures of the catalogue, the newest last copied, one in an album.
gallery="$data/gallery"
mkdir -p "$gallery/My Skins from Roblox"
cp "$res/Textures/Denim/tex2.png" "$gallery/denim.png"
cp "$res/Textures/Knit/tex1.png" "$gallery/knit.png"
cp "$here/../../fuzz/corpus/jpeg/baseline-420-17x9.jpg" "$gallery/My Skins from Roblox/tiny.jpg"
cp "$res/Textures/Plaid/tex0.png" "$gallery/plaid.png"
touch -d '-3 minutes' "$gallery/denim.png"
touch -d '-2 minutes' "$gallery/knit.png"
touch -d '-1 minutes' "$gallery/My Skins from Roblox/tiny.jpg"
# The file dropped on the window.
sticker="$(find "$res/Stickers/Smileys" -name '*.png' | sort | head -n 1)"
cp "$sticker" dropped.png

"$build/tailor" --headless --data-dir "$data" --script "$here/editor-picture.json" "$@"
# A gallery whose place holds a file cannot be read: the notice.
touch "$data/not-a-folder"
"$build/tailor" --headless --data-dir "$data/denied" --gallery "$data/not-a-folder" \
  --script "$here/editor-picture-denied.json" "$@"
rm -f dropped.png
