#!/bin/sh
# Each header of src/ compiles on its own, as the first line of a file:
# none leans on what another header brought in before it. Each source is
# compiled on its own by the builds themselves, which join none.
#
#   check_standalone.sh SOURCE_DIR CXX
set -u
top=$1 cxx=$2
status=0
cd "$top" || exit 1
for file in $(git ls-files 'src/*.h' 2>/dev/null || find src -name '*.h'); do
  if ! echo "#include \"${file#src/}\"" |
    "$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -Isrc -x c++ -; then
    echo "FAIL: $file does not compile on its own" >&2
    status=1
  fi
done
exit $status
