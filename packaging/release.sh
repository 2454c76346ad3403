#!/bin/sh
# Makes every release file into OUT, as make package does: builds the
# program for amd64, arm64 and Windows with the presets, in build/release of
# its own, apart from the trees that the tests build, and the portable
# programs in the Debian 11 root (build-portable.sh); holds each portable
# program to its glibc floor, the static programs on musl with Zig's
# toolchain, makes the packages (make-packages.sh), has
# lintian and rpmlint read them, and prints their sums.
#
#   packaging/release.sh OUT
#
# SOURCE_DATE_EPOCH, QELINFO_ROOTS and QELINFO_ZIG pass through to the
# scripts and builds it runs.
set -eu
. "$(dirname "$0")/common.sh"
out=$1
cd "$source"
for preset in native arm64; do
  cmake --preset $preset -B $releasetrees/$preset > /dev/null
  cmake --build $releasetrees/$preset --target qelinfo gzipped > /dev/null
done
cmake --preset windows -B $releasetrees/windows > /dev/null
cmake --build $releasetrees/windows > /dev/null
# The static programs on musl, with Zig's toolchain (make installs it).
for arch in x86_64 aarch64; do
  cmake --preset static-$arch -B $releasetrees/static/$arch > /dev/null
  cmake --build $releasetrees/static/$arch --target qelinfo gzipped > /dev/null
done
packaging/build-portable.sh
for arch in x86_64 aarch64; do
  build=build/portable/$arch
  tests/release/check_portable.sh "$(cachevalue "$build" QELINFO_GLIBC_FLOOR)" "$build/qelinfo-portable"
done
rm -rf "$out"
packaging/make-packages.sh "$out" $releasetrees/windows build/portable $releasetrees/static \
  $releasetrees/native \
  $releasetrees/arm64
lintian --fail-on error,warning "$out"/*.deb
rpmlint -c packaging/rpmlint.toml "$out"/*.rpm
cd "$out"
cat SHA256SUMS
sha256sum --quiet -c SHA256SUMS
