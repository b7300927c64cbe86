#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Tailor and starts it. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAILOR_BUILD_TESTS=OFF -DTAILOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target tailor
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Tailor in a virtual display (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" build/release/tailor
fi
exec build/release/tailor "$@"
