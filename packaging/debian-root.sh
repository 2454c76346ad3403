#!/bin/sh
# Makes a minimal Debian root of one suite with mmdebstrap, once: a root
# already made is left as it is. The archive is the one this machine's apt
# sources name for its own Debian release.
#
#   packaging/debian-root.sh SUITE DIR PACKAGES [ARCHITECTURES [OPTION...]]
#
# PACKAGES and ARCHITECTURES are comma-separated (the first architecture is
# the root's own; the others are added beside it, as multiarch); OPTIONs go
# to mmdebstrap as they are. Where the suite cannot be fetched, says so in
# one line, with no full stop, and exits with status 2.
set -eu
suite=$1 root=$2 packages=$3 architectures=${4:-}
shift 3
[ $# = 0 ] || shift
[ -d "$root" ] && exit 0
if [ "$(id -u)" != 0 ]; then
  echo "A Debian $suite root is made as root only" >&2
  exit 2
fi
# One maker at a time; one that waited finds the root made.
mkdir -p "$(dirname "$root")"
exec 9> "$root.lock"
flock 9
[ -d "$root" ] && exit 0
. /etc/os-release
# apt names the sources it has read lists from.
archive() {
  apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' |
    sed -n "s|^${VERSION_CODENAME:-none} ||p" | head -n 1
}
mirror=$(archive)
[ -n "$mirror" ] || { apt-get update > /dev/null 2>&1 || true; mirror=$(archive); }
if [ -z "$mirror" ]; then
  echo "No Debian archive among this machine's apt sources to fetch $suite from" >&2
  exit 2
fi
log=$root.log
# Debian moves a release it no longer supports to its archive, where this
# machine's sources do not reach.
if ! /usr/lib/apt/apt-helper download-file "${mirror}dists/$suite/InRelease" "$root.release" \
  > "$log" 2>&1; then
  rm -f "$root.release"
  echo "Debian $suite is no longer at $mirror" >&2
  exit 2
fi
rm -f "$root.release"
# A root left half made never crosses into what it had mounted.
rm -rf --one-file-system "$root.new"
if ! mmdebstrap --variant=minbase --include="$packages" ${architectures:+--architectures="$architectures"} \
  "$@" "$suite" "$root.new" "$mirror" > "$log" 2>&1; then
  rm -rf --one-file-system "$root.new"
  echo "Debian $suite could not be fetched from $mirror (see $log)" >&2
  exit 2
fi
mv "$root.new" "$root"
