#!/bin/sh
# Builds the portable program, for x86_64 and aarch64, into
# build/portable/ARCH. It is built in a Debian 11 root (glibc 2.31, gcc 10),
# made once and kept in build/roots, so that it runs on every glibc from
# 2.17 on. Where that root cannot be made, it says so in one line and builds
# the program on this machine instead, for this machine's glibc and later.
#
#   packaging/build-portable.sh [--root]
#
# QELINFO_ROOTS names another folder of roots (a second copy of the source
# can share the first's); QELINFO_SUITE another suite than bullseye (the
# tests name one that Debian no longer serves); QELINFO_ARCHITECTURES fewer
# than "x86_64 aarch64".
set -eu
. "$(dirname "$0")/common.sh"
suite=${QELINFO_SUITE:-bullseye}
root=$roots/$suite-build
architectures=${QELINFO_ARCHITECTURES:-x86_64 aarch64}

configure() {  # TREE BUILD [TOOLCHAIN]
  echo "cmake -S $1 -B $2 -G Ninja -DCMAKE_BUILD_TYPE=Release -DQELINFO_HARDENED=ON" \
    "-DBUILD_TESTING=OFF ${3:+-DCMAKE_TOOLCHAIN_FILE=$1/cmake/$3} > /dev/null &&" \
    "cmake --build $2 --target qelinfo-portable gzipped > /dev/null"
}
build() {  # TREE
  for arch in $architectures; do
    toolchain=
    [ $arch = aarch64 ] && toolchain=aarch64-linux-gnu.cmake
    echo "$(configure "$1" "$1/build/portable/$arch" $toolchain) &&"
  done
  echo true
}

makeroot() {
  "$source/packaging/debian-root.sh" "$suite" "$root" g++,cmake,ninja-build,g++-aarch64-linux-gnu
}
# With --root, only the root is made, ahead of the build (make test makes it
# while it builds the rest).
if [ "${1:-}" = --root ]; then
  makeroot || true
  exit 0
fi

if reason=$(makeroot 2>&1); then
  inroot "$root" proc,src 0:0 "" sh -eu -c "$(build /src)"
else
  echo "${reason:-No Debian $suite root}: the portable program is built on this machine" \
    "instead, for this machine's glibc and later" >&2
  sh -eu -c "$(build "$source")"
fi
