#!/bin/sh
# Builds the packages twice, from copies of the source in two folders of
# different names and a little apart in time, and compares them byte for
# byte: the Debian package, the Windows zip, and the Windows executable.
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
    cmake --build --preset native --target qelinfo gzipped > /dev/null
    cmake --preset windows > /dev/null
    cmake --build --preset windows > /dev/null
    SOURCE_DATE_EPOCH=$epoch packaging/make-packages.sh build/native build/windows \
      "$work/$copy/out" > /dev/null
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
