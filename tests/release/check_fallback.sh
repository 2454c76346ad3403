#!/bin/sh
# Where Debian no longer serves the old root's suite, packaging/
# build-portable.sh builds the portable programs on this machine instead,
# which one line says, and they are held to this machine's glibc floor.
# Built from a copy of the source kept in build/, with a suite that Debian
# no longer serves and a folder of roots of its own; the x86_64 program
# alone proves it. BUILD is a build of this machine's, whose floor it must
# share.
#
#   tests/release/check_fallback.sh BUILD
set -eu
. "$(dirname "$0")/../../packaging/common.sh"
copy=$source/build/fallback/source
syncsource "$copy"
QELINFO_SUITE=jessie QELINFO_ROOTS=$work/roots QELINFO_ARCHITECTURES=x86_64 \
  "$copy/packaging/build-portable.sh" > /dev/null 2> "$work/said" || fail "the build: $(cat "$work/said")"
[ "$(wc -l < "$work/said")" = 1 ] &&
  grep -q '^Debian jessie is no longer at .*: the portable program is built on this machine instead' \
    "$work/said" || fail "said $(cat "$work/said")"
build=$copy/build/portable/x86_64
floor=$(cachevalue "$1" QELINFO_GLIBC_FLOOR)
[ -n "$floor" ] && [ "$(cachevalue "$build" QELINFO_GLIBC_FLOOR)" = "$floor" ] ||
  fail "the floor is not this machine's ($floor)"
"$source/tests/release/check_portable.sh" $floor "$build/qelinfo-portable" > /dev/null || fail "not portable"
[ "$failed" = 0 ] && echo "built on this machine, as said"
exit "$failed"
