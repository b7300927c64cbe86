#!/usr/bin/env bash
# Installs the Debian packages Tailor needs to build, test and run; only those missing.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # the second compiler, and the cross compiler for the 64-bit ARM build check
  clang-14 g++-aarch64-linux-gnu
  # engine
  libsdl2-dev libpixman-1-dev libfreetype-dev fonts-dejavu-core
  libspng-dev libturbojpeg0-dev libpng-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libzip-dev libcpp-httplib-dev libcli11-dev
  libcairo2-dev
  # the content server's search index
  libsqlite3-dev
  # 3D maths (header-only)
  libglm-dev
  # video
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth openssl
  # fuzzing (libFuzzer comes with clang's runtime)
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages; run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
