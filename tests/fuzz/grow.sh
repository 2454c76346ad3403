#!/bin/sh
# Grows each target's corpus in tests/fuzz/corpus from a fuzz run, then
# keeps of it only the inputs that reach code no other input reaches
# (libFuzzer's -merge=1, counting edges, not how often each is taken),
# small ones first, and the inputs with names of their own:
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
. "$here/seeds.sh"
seconds=${FUZZ_SECONDS:-30}
maxlen=${MAX_LEN:-256}
targets=${*:-$(grep '^[a-z]' "$here/seeds.txt" | cut -d' ' -f1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in $targets; do
  found=$work/$target
  mkdir -p "$found" "$here/corpus/$target"
  copyseeds "$target" "$found"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 \
    "$found" "$here/corpus/$target" 2> "$work/$target.log" || { tail "$work/$target.log"; exit 1; }
  rm -f "$found"/seed-*
  kept=$work/kept-$target
  mkdir -p "$kept"
  for input in "$here/corpus/$target"/*; do
    basename "$input" | grep -qE '^[0-9a-f]{40}$' || cp "$input" "$kept/"
  done
  "$build/tests/fuzz/fuzz_$target" -merge=1 -use_counters=0 -max_len="$maxlen" "$kept" \
    "$here/corpus/$target" "$found" 2> /dev/null
  rm -rf "$here/corpus/$target"
  cp -r "$kept" "$here/corpus/$target"
  echo "$target: $(ls "$here/corpus/$target" | wc -l) inputs"
done
