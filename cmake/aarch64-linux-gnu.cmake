# Cross-compiles Tailor for 64-bit ARM with Debian's cross GCC (or with clang for the same target:
# -DTAILOR_CROSS_CLANG=ON), against Debian's arm64 packages installed beside the build machine's
# own (multiarch: `dpkg --add-architecture arm64`, then the `:arm64` -dev packages; see
# scripts/install-deps.sh). Everything links, so the tests run under qemu-user: the portable
# fallbacks of the vectorised code are compiled and tested, not only compiled.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
if(TAILOR_CROSS_CLANG)
  # clang for the same target, on the cross GCC's C++ library and start files.
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
  set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
else()
  set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
endif()

# Libraries, headers and CMake packages come from the arm64 packages only: the multiarch folders
# (/usr/lib/aarch64-linux-gnu, /usr/include/aarch64-linux-gnu) and the architecture-free ones
# (/usr/include, /usr/share), never the build machine's x86_64 folders. Programs run at build
# time (ccache, pkg-config) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_PATH /usr/lib/aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
unset(ENV{PKG_CONFIG_PATH})

# Programs built here that run during the build (the sample catalogue's generator, the tests'
# listing for ctest) run under qemu-user. The arm64 C library provides the dynamic loader at its
# usual place, so no prefix is needed.
find_program(TAILOR_QEMU_AARCH64 qemu-aarch64)
if(TAILOR_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TAILOR_QEMU_AARCH64})
endif()
