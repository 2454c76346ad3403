# Builds the static Linux program on musl with Zig's toolchain, which ships
# musl and LLVM's C++ runtime for every target: for CMAKE_SYSTEM_PROCESSOR
# (x86_64 or aarch64), which the static presets set. make installs Zig from
# PyPI into build/zig; QELINFO_ZIG in the environment names another such
# folder (a second copy of the source shares the first's).
set(CMAKE_SYSTEM_NAME Linux)
if(DEFINED ENV{QELINFO_ZIG})
  set(QELINFO_ZIG $ENV{QELINFO_ZIG})
else()
  get_filename_component(QELINFO_ZIG ${CMAKE_CURRENT_LIST_DIR}/../build/zig ABSOLUTE)
endif()
set(QELINFO_STATIC ON)

# zig's tools take the target, and keep what they build (musl, libc++) in a
# cache beside Zig, through a script each.
set(target ${CMAKE_SYSTEM_PROCESSOR}-linux-musl)
foreach(tool c++ cc ar ranlib)
  set(arguments ${tool})
  if(tool MATCHES "^c")
    set(arguments "${tool} -target ${target}")
  endif()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/zig-tool.sh.in ${CMAKE_BINARY_DIR}/zig/${tool} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()
set(CMAKE_CXX_COMPILER ${CMAKE_BINARY_DIR}/zig/c++)
# CMake tells the format from the compiler's own file, here a script.
set(CMAKE_EXECUTABLE_FORMAT ELF)
set(CMAKE_C_COMPILER ${CMAKE_BINARY_DIR}/zig/cc)
set(CMAKE_AR ${CMAKE_BINARY_DIR}/zig/ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CMAKE_BINARY_DIR}/zig/ranlib CACHE FILEPATH "")
# Debian's binutils strip the program of each architecture.
set(CMAKE_STRIP ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu-strip CACHE FILEPATH "")

# Nothing of this machine's libraries or headers: they are glibc's.
set(CMAKE_FIND_ROOT_PATH ${QELINFO_ZIG}/sysroot)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${QELINFO_ZIG}/sysroot)

# Static programs need no C library of the machine's: this one's aarch64
# tests run under qemu-user as they are.
if(NOT CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL CMAKE_SYSTEM_PROCESSOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR})
endif()
