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
sources=$(ls "$tree"/src/facts/*.cpp "$tree"/src/facts/live/*.cpp "$tree"/src/reports/*.cpp |
  grep -v '_other\.cpp$')

# Builds the walks into $1 with compiler $2 and flags $3, each function of
# the program's sources recording its calls with flags $4, and counts.
count() {
  out=$1 cxx=$2 flags="$3 -std=c++17 -g -fno-pie -I$tree/src -I$tree/tests/fakes" record=$4
  mkdir -p "$out"
  objects=""
  for source in $sources; do
    objects="$objects $out/$(echo "${source#$tree/}" | tr / _).o"
  done
  for source in $sources; do
    echo "$cxx $flags $record -c $source -o $out/$(echo "${source#$tree/}" | tr / _).o"
  done | xargs -P 8 -I{} sh -c {}
  $cxx $flags -c "$tree/tests/fakes/test_machine.cpp" -o "$out/test_machine.o"
  $cxx $flags -c "$here/walks/walks.cpp" -o "$out/walks.o"
  gcc -O1 -fno-pie -c "$here/walks/recorder.c" -o "$out/recorder.o"
  $cxx -no-pie -o "$out/walks" "$out/walks.o" "$out/test_machine.o" "$out/recorder.o" $objects
  for walk in link connection unknown; do
    "$out/walks" $walk "$tree/tests/fixtures" "$out/$walk.trace" > "$out/$walk.txt"
    case $walk in
      link) only='Snapshot::links|printipconfig' ;;
      unknown) only='readmemory|readmeminfo|printsysteminfo' ;;
      *) only=. ;;
    esac
    python3 "$here/walks/count.py" "$out/walks" "$out/$walk.trace" "$only" > "$out/$walk.count"
    echo "$walk, $(basename "$out"): $(head -1 "$out/$walk.count")"
  done
}

# Every call the sources write, and the calls the built program still
# makes once its compiler has inlined what it inlines.
count "$build/written" g++ -O0 "-finstrument-functions -finstrument-functions-exclude-file-list=/usr/"
count "$build/built" clang++ -O2 -finstrument-functions-after-inlining
echo "each crossing: $build/{written,built}/WALK.count; each report: WALK.txt beside it"
