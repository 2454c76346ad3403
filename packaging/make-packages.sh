#!/bin/sh
# Makes the Debian package from a native build and the Windows zip from a
# Windows build, the same bytes for the same commit wherever and whenever
# they are made:
#
#   packaging/make-packages.sh NATIVE-BUILD WINDOWS-BUILD OUT
#
# Every time in them is SOURCE_DATE_EPOCH, or the last commit's time where
# it is unset; members are sorted and owned by root.
set -eu
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
mkdir -p "$3"
out=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$here" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$native/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Files as the package and the zip hold them: the epoch's time, and the
# modes that the tools would give them.
settle() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The Debian package, from the native build's install tree.
root=$work/deb
DESTDIR=$root cmake --install "$native" --prefix /usr --strip > /dev/null
settle "$root"
chmod 0755 "$root/usr/bin/qelinfo"
mkdir -p "$work/shlibs/debian" "$root/DEBIAN"
printf 'Source: qelinfo\n\nPackage: qelinfo\nArchitecture: any\n' > "$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$root/usr/bin/qelinfo" | sed -n 's/^shlibs:Depends=//p')
arch=$(dpkg --print-architecture)
size=$(du -sk --apparent-size "$root/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
  -e "s/@DEPENDS@/$depends/" "$here/control" > "$root/DEBIAN/control"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
settle "$root/DEBIAN"
deb=$out/qelinfo_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" > /dev/null

# The Windows zip: the executable, the README and the licence.
stage=$work/zip
cmake --install "$windows" --prefix "$stage" > /dev/null
settle "$stage"
zip=$out/qelinfo-$version-win64.zip
rm -f "$zip"
(cd "$stage" && find . -type f | LC_ALL=C sort | TZ=UTC zip -X -q -D "$zip" -@)
echo "$deb"
echo "$zip"
