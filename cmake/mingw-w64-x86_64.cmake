# Cross-builds the 64-bit Windows executable with Debian's MinGW-w64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Debian's compilers come in two thread models. The program runs on one
# thread and takes win32, which links nothing in for threads; GoogleTest
# needs the std::mutex that only posix gives, so the test build takes posix.
set(QELINFO_MINGW_THREADS "win32" CACHE STRING "MinGW-w64 thread model: win32 or posix")
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-${QELINFO_MINGW_THREADS})
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-${QELINFO_MINGW_THREADS})
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The executables carry their runtime, so that they start on a Windows
# machine with nothing else installed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# A small executable: each function and datum in a section of its own, the
# unused ones dropped at link time, and no symbols kept. Optimising for size
# costs the run nothing measurable: its time goes to pauses and the tools.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -ffunction-sections -fdata-sections"
    CACHE STRING "Flags for Release builds")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Wl,--gc-sections -s" CACHE STRING
    "Linker flags for Release builds")

# Tests of the Windows build run under Wine, in the tests' own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine.sh wine)
