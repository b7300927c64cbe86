# Cross-compiles the engine and the app for 64-bit ARM with Debian's cross GCC (or with clang for
# the same target: -DTAILOR_CROSS_CLANG=ON), to show that the vectorised code builds without x86.
# Build only the libraries: the packages found are the build machine's, so their headers serve
# and nothing is linked.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
if(TAILOR_CROSS_CLANG)
  # clang for the same target, on the cross GCC's headers and libraries.
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
  set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)
else()
  set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
  set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
endif()
# The cross compiler's own C and C++ headers first; the packaged libraries' headers after them.
# SDL's configuration header is the build machine's, which would pull in x86 intrinsics.
set(TAILOR_CROSS_FLAGS "-idirafter /usr/include -idirafter /usr/include/x86_64-linux-gnu -DSDL_DISABLE_IMMINTRIN_H")
set(CMAKE_C_FLAGS_INIT "${TAILOR_CROSS_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TAILOR_CROSS_FLAGS}")
