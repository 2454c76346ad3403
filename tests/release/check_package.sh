#!/bin/sh
# Reads back every release file that packaging/release.sh made, as make
# package does: the Debian packages without installing them, the RPMs
# installed into a scratch root and removed again, the tarballs unpacked;
# the programs in them run, the arm64 ones under qemu-user, with the pauses
# skipped, and in Debian roots (check_roots.sh).
#
#   tests/release/check_package.sh NATIVE-BUILD ARM64-TESTS-BUILD RELEASE-FILES
#
# NATIVE-BUILD is the native preset's build and ARM64-TESTS-BUILD the
# arm64-tests one, whose shims and launcher the runs take; RELEASE-FILES,
# what release.sh made (which lintian and rpmlint had passed).
set -eu
. "$(dirname "$0")/../../packaging/common.sh"
native=$(cd "$1" && pwd)
arm64tests=$(cd "$2" && pwd)
out=$3
here=$source/tests/release
release=$source/$releasetrees

[ -f "$out/SHA256SUMS" ] || { fail "no release in $out: make test makes it before the tests"; exit 1; }
cmake --build "$native" --target nosleep oldkernel nopause > /dev/null
version=$(cachevalue "$native" CMAKE_PROJECT_VERSION)

# Every file, and the sums of every file.
expected="SHA256SUMS qelinfo-$version-1.aarch64.rpm qelinfo-$version-1.x86_64.rpm
qelinfo-$version-linux-aarch64-static.tar.gz qelinfo-$version-linux-aarch64.tar.gz
qelinfo-$version-linux-x86_64-static.tar.gz qelinfo-$version-linux-x86_64.tar.gz
qelinfo-$version-win64.zip qelinfo_${version}_amd64.deb qelinfo_${version}_arm64.deb"
[ "$(cd "$out" && LC_ALL=C ls | xargs)" = "$(echo $expected)" ] || fail "files: $(ls "$out" | xargs)"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(cut -d' ' -f3 "$out/SHA256SUMS" | xargs)" = "$(echo $expected | cut -d' ' -f2-)" ] ||
  fail "SHA256SUMS does not list every file, sorted"

# Runs a program from a package, through the command given (env, or
# qemu-aarch64); its report must reach the closing prompt.
runs() {
  what=$1
  shift
  "$@" < /dev/null > "$work/$what.report" 2>&1 || { fail "$what: exit status"; return 1; }
  hasheadings "$what" "$work/$what.report"
}


# Whether WHAT's PROGRAM is hardened as Debian hardens its own, from its
# BUILD. Debian's glibc start files carry no control-flow marks, so no
# program linked with them can have them. On arm64 hardening-check cannot
# read the code for stack-clash probes, and says so. It finds fortified
# calls only where the compiler could not prove a call's bounds, and the
# program has none such, so _FORTIFY_SOURCE is checked where it is set.
hardened() {  # WHAT PROGRAM BUILD
  hardening-check --nocfprotection --nofortify "$2" > "$work/hardening" 2> /dev/null ||
    fail "$1: hardening-check: $(cat "$work/hardening")"
  grep -q -- '-D_FORTIFY_SOURCE=2' "$3/build.ninja" || fail "$1: built without _FORTIFY_SOURCE"
}
for arch in amd64 arm64; do
  deb=$out/qelinfo_${version}_$arch.deb
  contents=$(dpkg-deb -c "$deb")
  for path in ./usr/bin/qelinfo ./usr/share/man/man1/qelinfo.1.gz \
    ./usr/share/doc/qelinfo/copyright ./usr/share/doc/qelinfo/changelog.gz; do
    echo "$contents" | grep -q " $path\$" || fail "$arch.deb: no $path"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = qelinfo ] || fail "$arch.deb: package name"
  [ "$(dpkg-deb -f "$deb" Section)" = admin ] || fail "$arch.deb: section"
  [ "$(dpkg-deb -f "$deb" Architecture)" = $arch ] || fail "$arch.deb: architecture"
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "$arch.deb: Depends: $depends"
  echo "$depends" | grep -q '^libc6 (>= [0-9.]*), libgcc-s1 (>= [0-9.]*), libstdc++6 (>= [0-9.]*)$' ||
    fail "$arch.deb: Depends should name the three runtime packages, with versions"
  root=$work/deb-$arch
  dpkg-deb -x "$deb" "$root"
  file "$root/usr/bin/qelinfo" | grep -q ', stripped' || fail "$arch.deb: the program is not stripped"
  build=$release/native
  [ $arch = arm64 ] && build=$release/arm64
  hardened "$arch.deb" "$root/usr/bin/qelinfo" "$build"
  [ "$(cachevalue "$build" CMAKE_BUILD_TYPE)" = Release ] ||
    fail "$arch.deb: not an optimised build, where _FORTIFY_SOURCE does nothing"
  zcat "$root/usr/share/man/man1/qelinfo.1.gz" | cmp -s - "$source/docs/qelinfo.1" ||
    fail "$arch.deb: the packaged manual page is not docs/qelinfo.1"
done
for arch in x86_64 aarch64; do
  rpm=$out/qelinfo-$version-1.$arch.rpm
  files=$(rpm -qpl "$rpm" 2> /dev/null | xargs)
  [ "$files" = "/usr/bin/qelinfo /usr/share/doc/qelinfo /usr/share/doc/qelinfo/README.md /usr/share/licenses/qelinfo /usr/share/licenses/qelinfo/LICENSE /usr/share/man/man1/qelinfo.1.gz" ] ||
    fail "$arch.rpm holds: $files"
  rpm -qp --changelog "$rpm" 2> /dev/null | grep -q "$version-1" || fail "$arch.rpm: no changelog"
  root=$work/rpm-$arch
  rpm --root "$root" --nodeps --ignorearch -i "$rpm" 2> "$work/rpm" || fail "$arch.rpm: $(cat "$work/rpm")"
  tarball=$out/qelinfo-$version-linux-$arch.tar.gz
  listing=$(tar -tzf "$tarball" | xargs)
  folder=qelinfo-$version-linux-$arch
  [ "$listing" = "$folder/ $folder/LICENSE $folder/README.md $folder/qelinfo $folder/qelinfo.1" ] ||
    fail "$arch.tar.gz holds: $listing"
  tar -C "$work" -xzf "$tarball"
  cmp -s "$work/$folder/qelinfo" "$root/usr/bin/qelinfo" ||
    fail "the $arch tarball and RPM hold different programs"
  build=$source/build/portable/$arch
  "$here/check_portable.sh" "$(cachevalue "$build" QELINFO_GLIBC_FLOOR)" "$root/usr/bin/qelinfo" ||
    fail "$arch: not portable"
  hardened "$arch.rpm" "$root/usr/bin/qelinfo" "$build"

  # The static program: the same folder, a program that needs no C library
  # of the machine's, position-independent, stripped and hardened.
  folder=qelinfo-$version-linux-$arch-static
  listing=$(tar -tzf "$out/$folder.tar.gz" | xargs)
  [ "$listing" = "$folder/ $folder/LICENSE $folder/README.md $folder/qelinfo $folder/qelinfo.1" ] ||
    fail "$arch-static.tar.gz holds: $listing"
  tar -C "$work" -xzf "$out/$folder.tar.gz"
  program=$work/$folder/qelinfo
  kind=$(file -b "$program")
  case $kind in
    *"static-pie linked"*", stripped"*) ;;
    *) fail "$arch-static: $kind" ;;
  esac
  # hardening-check looks for the stack protector among the symbols that a
  # loader resolves, which a static program has none of: its flags are read
  # from its build instead.
  readelf -lW "$program" > "$work/segments"
  ! grep -q INTERP "$work/segments" || fail "$arch-static: asks for a loader"
  grep -q GNU_RELRO "$work/segments" || fail "$arch-static: no read-only relocations"
  readelf -dW "$program" | grep -q 'FLAGS_1.*NOW PIE' || fail "$arch-static: not bound at once"
  for flag in -fstack-protector-strong -fstack-clash-protection -fPIE; do
    grep -q -- "$flag" "$release/static/$arch/build.ninja" || fail "$arch-static: built without $flag"
  done
done
nosleep="LD_PRELOAD=$native/tests/libnosleep.so"
# qemu-user gives the arm64 programs the arm64 shim, and keeps it from
# qemu itself.
arm64nosleep="LD_PRELOAD=$arm64tests/tests/libnosleep.so"
runs arm64.deb qemu-aarch64 -E "$arm64nosleep" "$work/deb-arm64/usr/bin/qelinfo"
runs aarch64.rpm qemu-aarch64 -E "$arm64nosleep" "$work/rpm-aarch64/usr/bin/qelinfo"
runs amd64.deb env "$nosleep" "$work/deb-amd64/usr/bin/qelinfo"
runs x86_64.rpm env "$nosleep" "$work/rpm-x86_64/usr/bin/qelinfo"
runs x86_64.tar.gz env "$nosleep" "$work/qelinfo-$version-linux-x86_64/qelinfo"
# The static programs load no shim: a launcher answers their sleeps.
nopause=$native/tests/nopause
runs x86_64-static.tar.gz "$nopause" "$work/qelinfo-$version-linux-x86_64-static/qelinfo"
runs aarch64-static.tar.gz "$nopause" qemu-aarch64 "$work/qelinfo-$version-linux-aarch64-static/qelinfo"

# Removing an RPM leaves nothing of it, outside rpm's own database: no
# file, and none of its folders.
database=$(rpm -E %_dbpath)
for arch in x86_64 aarch64; do
  root=$work/rpm-$arch
  rpm --root "$root" --nodeps -e qelinfo 2> "$work/rpm" || fail "$arch.rpm: rpm -e: $(cat "$work/rpm")"
  left=$(find "$root" -path "$root$database" -prune -o \( -type f -o -name '*qelinfo*' \) -print | xargs)
  [ -z "$left" ] || fail "$arch.rpm: rpm -e leaves $left"
done

# The tarballs' programs in the Debian roots, as the NSS-only users and
# under the old-kernel launcher.
"$here/check_roots.sh" "$work/qelinfo-$version-linux-x86_64/qelinfo" \
  "$work/qelinfo-$version-linux-aarch64/qelinfo" "$native/tests/oldkernel" \
  "$native/tests/libnosleep.so" "$arm64tests/tests/libnosleep.so" || failed=1

[ "$failed" = 0 ] && echo "packages as expected"
exit "$failed"
