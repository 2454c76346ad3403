# What the release and its checks share, sourced by each script (from
# packaging/ or a folder of tests/): the source folder, the one above the
# script that holds packaging/, a work folder that goes at
# exit, failures counted rather than fatal, and a build's cache values.
source=$(cd "$(dirname "$0")" && while [ ! -f packaging/common.sh ] && [ "$PWD" != / ]; do cd ..; done && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# Where release.sh builds, under a source: trees of its own, apart from the
# tests'.
releasetrees=build/release

# The folder of Debian roots that the portable programs are built and run
# in: QELINFO_ROOTS where set (a second copy of the source shares them).
roots=${QELINFO_ROOTS:-$source/build/roots}
# Zig's folder, which make installs (cmake/zig-linux-musl.cmake reads
# QELINFO_ZIG too).
zig=${QELINFO_ZIG:-$source/build/zig}

# Runs a command in a root as USER (uid:gid), under PREFIX (oldkernel, or
# nothing), in a mount namespace of its own with each of MOUNTS (a list of
# proc, sys and src, the source at /src); the namespace's mounts end with
# the command.
inroot() {  # ROOT MOUNTS USER PREFIX COMMAND...
  unshare --mount --fork sh -eu -c '
    source=$1 root=$2 mounts=$3 user=$4 prefix=$5
    shift 5
    case $mounts in *proc*) mount -t proc proc "$root/proc" ;; esac
    case $mounts in *sys*) mount --rbind /sys "$root/sys" ;; esac
    case $mounts in *src*) mkdir -p "$root/src" && mount --bind "$source" "$root/src" ;; esac
    exec $prefix chroot --userspec="$user" "$root" "$@"' sh "$source" "$@" < /dev/null
}

# The time every release file takes: SOURCE_DATE_EPOCH where set, else the
# last commit's.
commitepoch() {
  echo "${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct)}"
}

# The value that BUILD's CMakeCache.txt holds for NAME.
cachevalue() {  # BUILD NAME
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# The source as a release is made from it, without builds or history, in
# FOLDER; what FOLDER held of an earlier copy stays where it is the same,
# with its builds, so that they build only what changed.
syncsource() {  # FOLDER
  mkdir -p "$1"
  rsync -a --delete --exclude=/build --exclude=/.git "$source/" "$1/"
}

# Whether the report file holds every heading of a whole run
# (tests/release/headings.txt); each missing one fails as WHAT's.
hasheadings() {  # WHAT REPORT-FILE
  while IFS= read -r heading; do
    grep -qF -- "$heading" "$2" || { fail "$1: no \"$heading\" in its report"; return 1; }
  done < "$source/tests/release/headings.txt"
}
