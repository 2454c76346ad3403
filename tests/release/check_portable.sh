#!/bin/sh
# Reads portable programs' dynamic sections and symbol versions: each may
# need glibc's own libraries only (libc, libm, libpthread, libdl and the
# loader), and no symbol version newer than FLOOR, as the build's
# QELINFO_GLIBC_FLOOR holds it.
#
#   tests/release/check_portable.sh FLOOR PROGRAM...
set -eu
floor=$1
shift
failed=0
for program in "$@"; do
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  for library in $needed; do
    case $library in
      libc.so.6 | libm.so.6 | libpthread.so.0 | libdl.so.2 | ld-linux-x86-64.so.2 | \
        ld-linux-aarch64.so.1) ;;
      *) echo "FAIL: $program needs $library"; failed=1 ;;
    esac
  done
  versions=$(readelf -V --wide "$program" | sed -n 's/.*Name: \([^ ]*\) .*/\1/p' | sort -u)
  [ -n "$versions" ] || { echo "FAIL: $program needs no symbol versions"; failed=1; }
  for version in $versions; do
    case $version in
      GLIBC_PRIVATE) echo "FAIL: $program needs glibc's private symbols"; failed=1 ;;
      GLIBC_*)
        newest=$(printf '%s\n' "${version#GLIBC_}" "$floor" | sort -V | tail -n 1)
        [ "$newest" = "$floor" ] || { echo "FAIL: $program needs $version, newer than $floor"; failed=1; } ;;
      *) echo "FAIL: $program needs $version"; failed=1 ;;
    esac
  done
  echo "$program: $(echo $needed), newest $(echo "$versions" | sort -V | tail -n 1)"
done
exit "$failed"
