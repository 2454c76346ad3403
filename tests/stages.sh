#!/bin/bash
# The stages of make test, timed: each one's seconds, and for a test suite
# how many tests ran and passed, noted in LOG; at the end, all of them.
#
#   tests/stages.sh start LOG                 notes the start
#   tests/stages.sh run LOG NAME COMMAND...   runs COMMAND as the stage NAME
#   tests/stages.sh summary LOG               prints the stages as they ended
set -u
case $1 in
  run)
    log=$2 name=$3
    shift 3
    start=$(date +%s)
    output=$(mktemp)
    "$@" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    # ctest ends with "N% tests passed, F tests failed out of T".
    counts=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' \
      "$output" | tail -n 1)
    rm -f "$output"
    ran=- passed=-
    if [ -n "$counts" ]; then
      read -r failedtests ran <<< "$counts"
      passed=$((ran - failedtests))
    fi
    echo "$name $(($(date +%s) - start)) $ran $passed $status" >> "$log"
    exit "$status"
    ;;
  start)
    date +%s > "$2.start"
    rm -f "$2"
    ;;
  summary)
    echo
    printf '%-10s %8s %6s %7s  %s\n' stage seconds tests passed ""
    while read -r name seconds ran passed status; do
      printf '%-10s %8s %6s %7s  %s\n' "$name" "$seconds" "$ran" "$passed" \
        "$([ "$status" = 0 ] || echo "FAILED ($status)")"
    done < "$2"
    echo "From start to end: $(($(date +%s) - $(cat "$2.start"))) seconds; the roots and the release are made beside the builds."
    ;;
esac
