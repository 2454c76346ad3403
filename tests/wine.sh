#!/bin/sh
# Runs a command of Wine's in the tests' own Wine prefix, build/wine, which
# the first run of wine makes: the Windows tests, the terminal tests and the
# bench run the Windows programs through it, and make test stops its
# server through it.
#
#   tests/wine.sh wine PROGRAM [ARGUMENT...]
#   tests/wine.sh wineserver -k
set -eu
build=$(cd "$(dirname "$0")/.." && pwd)/build
export WINEPREFIX="$build/wine" WINEDEBUG=-all
if [ "$1" = wine ]; then
  mkdir -p "$build"
  # Made once, however many tests start at the same moment, and quietly:
  # what wineboot says would land in the first test's terminal.
  flock "$build/wine.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] ||
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init > "$1/wineboot.log" 2>&1' sh "$build"
fi
exec "$@"
