#!/bin/sh
# Each source and header of src/ compiles on its own, with only what it
# includes: none leans on what another file of a batch brought in before
# it. The platforms' files compile with their own compilers.
#
#   check_standalone.sh SOURCE_DIR CXX [WINDOWS_CXX]
set -u
top=$1 cxx=$2 windows=${3:-}
status=0
cd "$top" || exit 1
for file in $(git ls-files 'src/*.cpp' 'src/*.h' 2>/dev/null || find src -name '*.cpp' -o -name '*.h'); do
  compiler=$cxx
  case "$file" in
    *_win.cpp) compiler=$windows ;;
  esac
  if [ -z "$compiler" ]; then
    echo "FAIL: no compiler for $file" >&2
    status=1
    continue
  fi
  # A header as the first line of a file of its own.
  if ! echo "#include \"${file#src/}\"" |
    "$compiler" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -Isrc -x c++ -; then
    echo "FAIL: $file does not compile on its own" >&2
    status=1
  fi
done
exit $status
