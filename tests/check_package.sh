#!/bin/sh
# Makes every release file, as make package does, and reads each back: the
# Debian packages without installing them, the RPMs installed into a
# scratch root, the tarballs unpacked; the programs in them run, the arm64
# ones under qemu-user, with the pauses skipped.
#
#   tests/check_package.sh NATIVE-BUILD
#
# The Windows and arm64 builds are the presets' (build/windows, build/arm64),
# configured and built here where they are not yet; the portable programs
# are packaging/build-portable.sh's (build/portable).
set -eu
native=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

cmake --build "$native" --target qelinfo qelinfo-portable gzipped nosleep oldkernel > /dev/null
for preset in windows arm64; do
  (cd "$source" && { [ -f "build/$preset/build.ninja" ] || cmake --preset $preset > /dev/null; } &&
    cmake --build --preset $preset > /dev/null)
done
"$source/packaging/build-portable.sh"
out=$work/out
"$source/packaging/make-packages.sh" "$out" "$source/build/windows" "$source/build/portable" \
  "$native" "$source/build/arm64" > /dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native/CMakeCache.txt")

# Every file, and the sums of every file.
expected="SHA256SUMS qelinfo-$version-1.aarch64.rpm qelinfo-$version-1.x86_64.rpm
qelinfo-$version-linux-aarch64.tar.gz qelinfo-$version-linux-x86_64.tar.gz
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
  report=$("$@" < /dev/null 2>&1) || { fail "$what: exit status"; return 1; }
  for line in "Host Name:" "Physical Address    Transport Name" "Active Connections" \
    "Enter anykey to exit"; do
    echo "$report" | grep -q "$line" || { fail "$what: no \"$line\" in its report"; return 1; }
  done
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
  # Debian's glibc start files carry no control-flow marks, so no program
  # linked with them can have them. On arm64 hardening-check cannot read
  # the code for stack-clash probes, and says so. It finds fortified calls
  # only where the compiler could not prove a call's bounds, and the
  # program has none such, so _FORTIFY_SOURCE is checked where it is set.
  hardening-check --nocfprotection --nofortify "$root/usr/bin/qelinfo" > "$work/hardening" \
    2> /dev/null || fail "$arch.deb: hardening-check: $(cat "$work/hardening")"
  build=$native
  [ $arch = arm64 ] && build=$source/build/arm64
  grep -q -- '-D_FORTIFY_SOURCE=2' "$build/build.ninja" ||
    fail "$arch.deb: built without _FORTIFY_SOURCE"
  grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" ||
    fail "$arch.deb: not an optimised build, where _FORTIFY_SOURCE does nothing"
  zcat "$root/usr/share/man/man1/qelinfo.1.gz" | cmp -s - "$source/docs/qelinfo.1" ||
    fail "$arch.deb: the packaged manual page is not docs/qelinfo.1"
done
lintian --fail-on error,warning "$out"/*.deb > "$work/lintian" 2>&1 ||
  fail "lintian: $(cat "$work/lintian")"

rpmlint -c "$source/packaging/rpmlint.toml" "$out"/*.rpm > "$work/rpmlint" 2>&1 ||
  fail "rpmlint: $(cat "$work/rpmlint")"
grep -q ' 0 errors' "$work/rpmlint" || fail "rpmlint: $(cat "$work/rpmlint")"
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
  "$here/check_portable.sh" "$(sed -n 's/^QELINFO_GLIBC_FLOOR:INTERNAL=//p' "$build/CMakeCache.txt")" \
    "$root/usr/bin/qelinfo" || fail "$arch: not portable"
  grep -q -- '-D_FORTIFY_SOURCE=2' "$build/build.ninja" || fail "$arch.rpm: built without _FORTIFY_SOURCE"
  hardening-check --nocfprotection --nofortify "$root/usr/bin/qelinfo" > "$work/hardening" \
    2> /dev/null || fail "$arch.rpm: hardening-check: $(cat "$work/hardening")"
done
nosleep="LD_PRELOAD=$native/tests/libnosleep.so"
# The arm64 programs take their 14 seconds, side by side: the sleep shim
# here is amd64's.
runs arm64.deb qemu-aarch64 "$work/deb-arm64/usr/bin/qelinfo" &
arm64deb=$!
runs aarch64.rpm qemu-aarch64 "$work/rpm-aarch64/usr/bin/qelinfo" &
aarch64rpm=$!
runs amd64.deb env "$nosleep" "$work/deb-amd64/usr/bin/qelinfo"
runs x86_64.rpm env "$nosleep" "$work/rpm-x86_64/usr/bin/qelinfo"
runs x86_64.tar.gz env "$nosleep" "$work/qelinfo-$version-linux-x86_64/qelinfo"
wait $arm64deb || failed=1
wait $aarch64rpm || failed=1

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
  "$native/tests/libnosleep.so" "$source/build/arm64-tests/tests/libnosleep.so" || failed=1

# Where Debian no longer serves the old root's suite, the portable program
# is built here instead, which one line says, and the floor check follows.
fallback=$work/fallback
mkdir -p "$fallback"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$fallback" -xf -
QELINFO_SUITE=jessie QELINFO_ROOTS=$work/roots "$fallback/packaging/build-portable.sh" \
  > /dev/null 2> "$work/said" || fail "no old root: the build: $(cat "$work/said")"
[ "$(wc -l < "$work/said")" = 1 ] &&
  grep -q '^Debian jessie is no longer at .*: the portable program is built on this machine instead' \
    "$work/said" || fail "no old root: said $(cat "$work/said")"
for arch in x86_64 aarch64; do
  build=$fallback/build/portable/$arch
  grep -qx 'QELINFO_GLIBC_FLOOR:INTERNAL=2.34' "$build/CMakeCache.txt" ||
    fail "no old root: $arch's floor is not this machine's"
  "$here/check_portable.sh" 2.34 "$build/qelinfo-portable" > /dev/null || fail "no old root: $arch"
done

[ "$failed" = 0 ] && echo "packages as expected"
exit "$failed"
