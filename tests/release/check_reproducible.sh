#!/bin/sh
# Builds the release once more, from a copy of the source in a folder of
# another name, and compares it byte for byte with the release that make
# test made: every file that make package leaves, and the Windows
# executable. Both build the portable programs in the same Debian 11 root,
# and the static ones with the same Zig.
# The copy is kept in build/, so that the next run builds only what changed.
#
#   tests/release/check_reproducible.sh RELEASE-FILES
set -eu
. "$(dirname "$0")/../../packaging/common.sh"
first=$(cd "$1" && pwd)
[ -f "$first/SHA256SUMS" ] || { fail "no release in $1: make test makes it before the tests"; exit 1; }
# The packages take the commit's time, as the first build's did.
epoch=$(commitepoch)
unset SOURCE_DATE_EPOCH

tree=$source/build/reproducible/qelinfo-another-copy
syncsource "$tree"
SOURCE_DATE_EPOCH=$epoch QELINFO_ROOTS=$roots QELINFO_ZIG=$zig \
  "$tree/packaging/release.sh" "$work/out" > "$work/log" 2>&1 ||
  { fail "the second build: $(cat "$work/log")"; exit 1; }
cmp "$source/$releasetrees/windows/qelinfo.exe" "$tree/$releasetrees/windows/qelinfo.exe" ||
  fail "qelinfo.exe differs"
for file in "$first"/*; do
  cmp "$file" "$work/out/$(basename "$file")" || fail "$(basename "$file") differs"
done
[ "$failed" = 0 ] && echo "both builds made the same bytes"
exit "$failed"
