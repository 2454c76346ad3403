#!/bin/sh
# Reads a portable program's dynamic section and symbol versions: it may
# need glibc's own libraries only, and no symbol newer than glibc 2.34.
#
#   tests/check_portable.sh PROGRAM...
set -eu
failed=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for library in $needed; do
    case $library in
      libc.so.6 | libm.so.6 | ld-linux-x86-64.so.2 | ld-linux-aarch64.so.1) ;;
      *) echo "FAIL: $program needs $library"; failed=1 ;;
    esac
  done
  versions=$(readelf -V --wide "$program" | sed -n 's/.*Name: \([^ ]*\) .*/\1/p' | sort -u)
  [ -n "$versions" ] || { echo "FAIL: $program needs no symbol versions"; failed=1; }
  for version in $versions; do
    case $version in
      GLIBC_2.[0-9] | GLIBC_2.[0-9].* | GLIBC_2.[12][0-9] | GLIBC_2.[12][0-9].* | GLIBC_2.3[0-4] | \
        GLIBC_2.3[0-4].*) ;;
      *) echo "FAIL: $program needs $version"; failed=1 ;;
    esac
  done
  echo "$program: $(echo $needed), newest $(echo "$versions" | sort -V | tail -n 1)"
done
exit "$failed"
