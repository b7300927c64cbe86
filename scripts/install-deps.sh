#!/usr/bin/env bash
# Installs the Debian packages Tailor needs to build, test and run; only those missing.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # the second compiler, and the cross compiler and emulator for the 64-bit ARM tests
  clang-14 g++-aarch64-linux-gnu qemu-user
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

# The arm64 builds of the libraries the engine's and the app's unit tests link, installed beside
# the build machine's own (Debian multiarch), for the 64-bit ARM build that runs those tests under
# qemu-user. The header-only packages above serve both architectures; libc6 and libstdc++6 of
# arm64 give qemu-user the dynamic loader and the C++ library at their usual places.
ARM64_PACKAGES=(
  libc6-dev libstdc++6
  libsdl2-dev libpixman-1-dev libfreetype-dev libspng-dev libturbojpeg0-dev libpng-dev
  libcurl4-openssl-dev libssl-dev libzip-dev libcpp-httplib-dev libcairo2-dev libsqlite3-dev
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev
)
add_arm64=0
if [ "$(uname -m)" = x86_64 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    add_arm64=1
  fi
  PACKAGES+=("${ARM64_PACKAGES[@]/%/:arm64}")
fi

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
  if [ "$add_arm64" = 1 ]; then
    echo "  sudo dpkg --add-architecture arm64 && sudo apt-get update"
  fi
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ "$add_arm64" = 1 ]; then
  dpkg --add-architecture arm64
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
