#!/bin/sh
# Makes every release file from the Windows build, the portable programs'
# builds and one Linux build per architecture, the same bytes for the same
# commit wherever and whenever they are made:
#
#   packaging/make-packages.sh OUT WINDOWS-BUILD PORTABLE-BUILDS STATIC-BUILDS LINUX-BUILD...
#
# From each Linux build: a Debian package of the program as Debian links it.
# From PORTABLE-BUILDS/ARCH (packaging/build-portable.sh): an RPM and a
# tarball of the portable program. From STATIC-BUILDS/ARCH (the static
# presets): a tarball of the static program. From the Windows build: a zip. Then
# SHA256SUMS over them all. Every time in them is SOURCE_DATE_EPOCH, or the
# last commit's time where it is unset; members are sorted and owned by
# root.
set -eu
. "$(dirname "$0")/common.sh"
here=$source/packaging
mkdir -p "$1"
out=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
portable=$(cd "$3" && pwd)
static=$(cd "$4" && pwd)
shift 4
SOURCE_DATE_EPOCH=$(commitepoch)
export SOURCE_DATE_EPOCH
version=$(cachevalue "$windows" CMAKE_PROJECT_VERSION)

# Files as the packages hold them: the epoch's time, and the modes that the
# tools would give them.
settle() {
  find "$1" -type d -exec chmod 0755 {} +
  find "$1" -type f -exec chmod 0644 {} +
  find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The Debian package of one build: the program as Debian links it, from the
# build's install tree, depending on the libraries of its architecture.
makedeb() {
  build=$1 debarch=$2
  root=$work/deb-$debarch
  DESTDIR=$root cmake --install "$build" --prefix /usr --strip > /dev/null
  settle "$root"
  chmod 0755 "$root/usr/bin/qelinfo"
  mkdir -p "$work/shlibs/debian" "$root/DEBIAN"
  printf 'Source: qelinfo\n\nPackage: qelinfo\nArchitecture: any\n' > "$work/shlibs/debian/control"
  depends=$(cd "$work/shlibs" &&
    DEB_HOST_ARCH=$debarch dpkg-shlibdeps -O "$root/usr/bin/qelinfo" | sed -n 's/^shlibs:Depends=//p')
  size=$(du -sk --apparent-size "$root/usr" | cut -f1)
  sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$debarch/" -e "s/@SIZE@/$size/" \
    -e "s/@DEPENDS@/$depends/" "$here/control" > "$root/DEBIAN/control"
  (cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
  settle "$root/DEBIAN"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/qelinfo_${version}_$debarch.deb" > /dev/null
}

# The program of one build (qelinfo-portable or qelinfo), stripped, with its
# manual page, licence and README, laid out as installed.
stage() {
  build=$1 program=$2 stage=$3
  strip=$(cachevalue "$build" CMAKE_STRIP)
  install -D "$build/$program" "$stage/usr/bin/qelinfo"
  "$strip" "$stage/usr/bin/qelinfo"
  install -D "$build/qelinfo.1.gz" "$stage/usr/share/man/man1/qelinfo.1.gz"
  install -D "$source/LICENSE" "$stage/usr/share/licenses/qelinfo/LICENSE"
  install -D "$source/README.md" "$stage/usr/share/doc/qelinfo/README.md"
  settle "$stage"
  chmod 0755 "$stage/usr/bin/qelinfo"
}

# The RPM, built with no host name and the epoch's time in it.
makerpm() {
  stage=$1 rpmarch=$2
  rpmbuild -bb --quiet --target "$rpmarch-linux" \
    --define "_topdir $work/rpmbuild" \
    --define "qelinfo_version $version" --define "qelinfo_stage $stage" \
    --define "_buildhost reproducible" \
    --define "use_source_date_epoch_as_buildtime 1" \
    --define "clamp_mtime_to_source_date_epoch 1" \
    --define "source_date_epoch_from_changelog 0" \
    --define "_build_id_links none" --define "debug_package %{nil}" \
    --define "__os_install_post %{nil}" \
    "$here/qelinfo.spec" > "$work/rpmbuild.log" 2>&1 || { cat "$work/rpmbuild.log" >&2; exit 1; }
  mv "$work/rpmbuild/RPMS/$rpmarch/qelinfo-$version-1.$rpmarch.rpm" "$out/"
}

# The tarball NAME: the program, its manual page, the licence and the README
# in one folder.
maketarball() {
  stage=$1 name=$2
  folder=$work/tar/$name
  mkdir -p "$folder"
  cp "$stage/usr/bin/qelinfo" "$source/LICENSE" "$source/README.md" "$folder/"
  gzip -dc "$stage/usr/share/man/man1/qelinfo.1.gz" > "$folder/qelinfo.1"
  settle "$folder"
  chmod 0755 "$folder/qelinfo"
  tar -C "$work/tar" --sort=name --owner=0 --group=0 --numeric-owner --format=gnu \
    -cf - "$name" | gzip -9n > "$out/$name.tar.gz"
}

for build in "$@"; do
  build=$(cd "$build" && pwd)
  case $(readelf -h "$build/qelinfo" | sed -n 's/^ *Machine: *//p') in
    AArch64) debarch=arm64 rpmarch=aarch64 ;;
    *X86-64) debarch=amd64 rpmarch=x86_64 ;;
    *) echo "$build: a program of an architecture not packaged" >&2; exit 1 ;;
  esac
  makedeb "$build" "$debarch"
  stage "$portable/$rpmarch" qelinfo-portable "$work/portable-$rpmarch"
  makerpm "$work/portable-$rpmarch" "$rpmarch"
  maketarball "$work/portable-$rpmarch" "qelinfo-$version-linux-$rpmarch"
  stage "$static/$rpmarch" qelinfo "$work/static-$rpmarch"
  maketarball "$work/static-$rpmarch" "qelinfo-$version-linux-$rpmarch-static"
done

# The Windows zip: the executable, the README and the licence.
stage=$work/zip
cmake --install "$windows" --prefix "$stage" > /dev/null
settle "$stage"
zip=$out/qelinfo-$version-win64.zip
rm -f "$zip"
(cd "$stage" && find . -type f | LC_ALL=C sort | TZ=UTC zip -X -q -D "$zip" -@)

cd "$out"
rm -f SHA256SUMS
LC_ALL=C ls | grep -v '^SHA256SUMS$' | xargs sha256sum > "$work/sums"
mv "$work/sums" SHA256SUMS
ls "$out"
