#!/bin/sh
# Makes the Debian package from a native and a Windows build folder and reads
# it back, without installing it: the program, hardened as Debian builds
# its packages, its manual page, copyright file and changelog, the libraries
# it depends on; and lintian's word on it.
set -eu
build=$1
windows=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --build "$build" --target qelinfo gzipped > /dev/null
"$here/../packaging/make-packages.sh" "$build" "$windows" "$work" > /dev/null
deb=$(ls "$work"/qelinfo_*.deb)
echo "$deb"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/qelinfo ./usr/share/man/man1/qelinfo.1.gz \
  ./usr/share/doc/qelinfo/copyright ./usr/share/doc/qelinfo/changelog.gz; do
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
# Debian's glibc start files carry no control-flow marks, so no program
# linked with them can have them.
hardening-check --nocfprotection "$work/root/usr/bin/qelinfo" || fail "hardening-check"
lintian --fail-on error,warning "$deb" > "$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
zcat "$work/root/usr/share/man/man1/qelinfo.1.gz" | cmp -s - "$here/../docs/qelinfo.1" ||
  fail "the packaged manual page is not docs/qelinfo.1"

[ "$failed" = 0 ] && echo "package as expected"
exit "$failed"
