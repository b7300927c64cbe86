#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Tailor with AddressSanitizer and UBSan and runs every test;
# then builds everything with clang as well, and the engine and the app for 64-bit ARM, so that
# both compilers' warnings (errors here) and the portable fallbacks of vectorised code are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAILOR_SANITIZE=ON -DTAILOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

# clang, optimised: the app, tools, tests and benchmarks are built, not run.
CC=clang-14 CXX=clang++-14 cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAILOR_BUILD_BENCH=ON >/dev/null
cmake --build build/clang -j "$jobs"

# 64-bit ARM with the cross GCC: the engine's and the app's libraries (nothing to link against).
if [ "$(uname -m)" = x86_64 ]; then
  cmake -S . -B build/aarch64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
    -DTAILOR_BUILD_TESTS=OFF -DTAILOR_BUILD_BENCH=OFF >/dev/null
  cmake --build build/aarch64 -j "$jobs" --target tailor_app tailor_content_server_lib
fi
