#!/bin/sh
# Builds the Debian package from a build folder and reads it back, without
# installing it: the program, its manual page and copyright file, and the
# libraries it depends on.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

(cd "$build" && cpack -G DEB -B "$work" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/qelinfo_*.deb)
echo "$deb"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/qelinfo ./usr/share/man/man1/qelinfo.1.gz \
  ./usr/share/doc/qelinfo/copyright ./usr/share/doc/qelinfo/changelog.Debian.gz; do
  echo "$contents" | grep -q " $path\$" || fail "no $path"
done
[ "$(dpkg-deb -f "$deb" Package)" = qelinfo ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Section)" = admin ] || fail "section"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
echo "$depends" | grep -q 'libc6 (>= ' || fail "Depends does not name libc6 with a version"

# The program in the package is stripped; the manual page is ours.
dpkg-deb -x "$deb" "$work/root"
file "$work/root/usr/bin/qelinfo" | grep -q ', stripped' || fail "the program is not stripped"
zcat "$work/root/usr/share/man/man1/qelinfo.1.gz" | cmp -s - "$(dirname "$0")/../docs/qelinfo.1" ||
  fail "the packaged manual page is not docs/qelinfo.1"

[ "$failed" = 0 ] && echo "package as expected"
exit "$failed"
