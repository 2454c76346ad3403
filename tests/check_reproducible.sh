#!/bin/sh
# Builds the release twice, from copies of the source in two folders of
# different names and a little apart in time, and compares them byte for
# byte: every file that make package leaves, and the Windows executable.
# Both copies build the portable programs in the same Debian 11 root.
set -eu
. "$(dirname "$0")/../packaging/common.sh"
# The packages take the commit's time; the builds, as make package runs
# them, are told no time at all.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}
unset SOURCE_DATE_EPOCH

for copy in one another-copy; do
  tree=$work/$copy/qelinfo-$copy
  copysource "$tree"
  SOURCE_DATE_EPOCH=$epoch QELINFO_ROOTS=$source/build/roots \
    "$tree/packaging/release.sh" "$work/$copy/out" > "$work/$copy.log" 2>&1 ||
    { echo "FAIL: the build in $copy: $(cat "$work/$copy.log")"; exit 1; }
  cp "$tree/build/windows/qelinfo.exe" "$work/$copy/out/"
  (cd "$work/$copy/out" && sha256sum *)
done

for file in "$work/one/out"/*; do
  name=$(basename "$file")
  cmp "$file" "$work/another-copy/out/$name" || { echo "FAIL: $name differs"; failed=1; }
done
[ "$failed" = 0 ] && echo "both builds made the same bytes"
exit "$failed"
