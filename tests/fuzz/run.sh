#!/bin/sh
# Runs each fuzzer of a fuzz build for FUZZ_SECONDS (60 unless set), seeded
# from the fixtures and tests/fuzz/corpus as seeds.txt lists them. What it
# finds is left in BUILD/findings, and the run fails.
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/seeds.sh"
seconds=${FUZZ_SECONDS:-60}
findings=$build/findings
mkdir -p "$findings"
failed=""
targets=$(grep '^[a-z]' "$here/seeds.txt")
while read -r target _; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  [ -d "$here/corpus/$target" ] && cp "$here/corpus/$target"/* "$corpus/"
  copyseeds "$target" "$corpus"
  echo "== $target: $seconds s"
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 \
    -artifact_prefix="$findings/$target-" "$corpus" || failed="$failed $target"
done <<END
$targets
END
if [ -n "$failed" ]; then
  echo "Findings in:$failed (inputs in $findings)"
  exit 1
fi
echo "No findings in $seconds s a target."
