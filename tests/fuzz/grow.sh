#!/bin/sh
# Grows each target's corpus in tests/fuzz/corpus from a fuzz run: of what
# the run found, only the inputs that reach something the corpus does not
# are added (libFuzzer's -merge=1), small ones first:
#
#   cmake --preset fuzz && cmake --build --preset fuzz
#   FUZZ_SECONDS=30 tests/fuzz/grow.sh build/fuzz [TARGET...]
#
# Inputs are kept to MAX_LEN bytes (256 unless set), so that a corpus stays
# a few dozen small files that every test run replays. Commit what it
# changes.
set -eu
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
seconds=${FUZZ_SECONDS:-30}
maxlen=${MAX_LEN:-256}
targets=${*:-$(grep '^[a-z]' "$here/seeds.txt" | cut -d' ' -f1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in $targets; do
  found=$work/$target
  mkdir -p "$found" "$here/corpus/$target"
  patterns=$(grep "^$target\b" "$here/seeds.txt" | cut -d' ' -f2-)
  n=0
  for pattern in $patterns; do
    for seed in "$here"/../fixtures/$pattern; do
      [ -f "$seed" ] && cp "$seed" "$found/seed-$n" && n=$((n + 1))
    done
  done
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 \
    "$found" "$here/corpus/$target" 2> "$work/$target.log" || { tail "$work/$target.log"; exit 1; }
  rm -f "$found"/seed-*
  "$build/tests/fuzz/fuzz_$target" -merge=1 -max_len="$maxlen" "$here/corpus/$target" "$found" \
    2> /dev/null
  echo "$target: $(ls "$here/corpus/$target" | wc -l) inputs"
done
