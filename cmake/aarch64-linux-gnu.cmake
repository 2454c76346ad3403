# Cross-builds the arm64 Linux program with Debian's cross compiler
# (g++-aarch64-linux-gnu), against the sysroot it installs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(QELINFO_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${QELINFO_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The build machine's pkg-config would name its own libraries.
set(ENV{PKG_CONFIG_LIBDIR} ${QELINFO_SYSROOT}/lib/pkgconfig)

# Tests of the arm64 build run under qemu-user, on Debian's arm64 C and C++
# runtime installed beside this machine's own (multiarch: libc6:arm64,
# libstdc++6:arm64). Under qemu 7.2 a thread never starts on the
# cross-compiler's copy of the runtime.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
