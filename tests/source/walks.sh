#!/bin/sh
# Counts the crossings of three walks through the code (tests/source/walks/
# walks.cpp names them): the program's sources built with each function's
# entry and exit recorded, each walk run on the tests' machine, and the
# calls from one file to another counted (walks/count.py).
#
#   tests/source/walks.sh [TREE] [BUILD]
#
# TREE is the checkout whose sources are counted (this one where none is
# given); the build goes to BUILD (build/walks).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "${1:-$here/../..}" && pwd)
build=${2:-$tree/build/walks}
mkdir -p "$build"
flags="-std=c++17 -O0 -g -fno-pie -I$tree/src -I$tree/tests/fakes"
sources=$(ls "$tree"/src/facts/*.cpp "$tree"/src/facts/live/*.cpp "$tree"/src/reports/*.cpp |
  grep -v '_other\.cpp$')
objects=""
for source in $sources; do
  objects="$objects $build/$(echo "${source#$tree/}" | tr / _).o"
done
for source in $sources; do
  echo "g++ $flags -finstrument-functions -finstrument-functions-exclude-file-list=/usr/" \
    "-c $source -o $build/$(echo "${source#$tree/}" | tr / _).o"
done | xargs -P 8 -I{} sh -c {}
g++ $flags -c "$tree/tests/fakes/test_machine.cpp" -o "$build/test_machine.o"
g++ $flags -c "$here/walks/walks.cpp" -o "$build/walks.o"
gcc -O1 -fno-pie -c "$here/walks/recorder.c" -o "$build/recorder.o"
g++ -no-pie -o "$build/walks" "$build/walks.o" "$build/test_machine.o" "$build/recorder.o" $objects
for walk in link connection unknown; do
  "$build/walks" $walk "$tree/tests/fixtures" "$build/$walk.trace" > "$build/$walk.txt"
  case $walk in
    link) only='Snapshot::links|printipconfig' ;;
    unknown) only='readmemory|printsysteminfo' ;;
    *) only=. ;;
  esac
  printf '%s: ' $walk
  python3 "$here/walks/count.py" "$build/walks" "$build/$walk.trace" "$only" > "$build/$walk.count"
  head -1 "$build/$walk.count"
done
echo "each crossing: $build/WALK.count; each report: $build/WALK.txt"
