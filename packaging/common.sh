# What the release and its checks share, sourced by each script (from
# packaging/ or tests/): the source folder, a work folder that goes at
# exit, failures counted rather than fatal, and a build's cache values.
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The value that BUILD's CMakeCache.txt holds for NAME.
cachevalue() {  # BUILD NAME
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# The source as a release is made from it, without builds or history, in
# FOLDER.
copysource() {  # FOLDER
  mkdir -p "$1"
  tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$1" -xf -
}

# Whether the report file holds every heading of a whole run
# (tests/headings.txt); each missing one fails as WHAT's.
hasheadings() {  # WHAT REPORT-FILE
  while IFS= read -r heading; do
    grep -qF -- "$heading" "$2" || { fail "$1: no \"$heading\" in its report"; return 1; }
  done < "$source/tests/headings.txt"
}
