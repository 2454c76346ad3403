#!/bin/sh
# Builds the release twice, from copies of the source in two folders of
# different names and a little apart in time, and compares them byte for
# byte: every file that make package leaves, and the Windows executable.
# Both copies build the portable programs in the same Debian 11 root.
set -eu
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The packages take the commit's time; the builds, as make package runs
# them, are told no time at all.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
unset SOURCE_DATE_EPOCH

for copy in one another-copy; do
  tree=$work/$copy/qelinfo-$copy
  mkdir -p "$tree"
  tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf -
  (
    cd "$tree"
    cmake --preset native -DBUILD_TESTING=OFF > /dev/null
    cmake --build --preset native > /dev/null
    for preset in arm64 windows; do
      cmake --preset $preset > /dev/null
      cmake --build --preset $preset > /dev/null
    done
    QELINFO_ROOTS=$source/build/roots packaging/build-portable.sh
    SOURCE_DATE_EPOCH=$epoch packaging/make-packages.sh "$work/$copy/out" build/windows \
      build/portable build/native build/arm64 > /dev/null
    cp build/windows/qelinfo.exe "$work/$copy/out/"
  ) || { echo "FAIL: the build in $copy"; exit 1; }
  (cd "$work/$copy/out" && sha256sum *)
done

failed=0
for file in "$work/one/out"/*; do
  name=$(basename "$file")
  cmp "$file" "$work/another-copy/out/$name" || { echo "FAIL: $name differs"; failed=1; }
done
[ "$failed" = 0 ] && echo "both builds made the same bytes"
exit "$failed"
