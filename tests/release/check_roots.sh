#!/bin/sh
# Runs the portable programs where other systems' users run them: in
# minimal Debian 11, 12 and 13 roots (made once, kept in build/roots), with
# /proc and /sys mounted, as root, as users whom only libnss-extrausers
# knows, in a UTF-8 and in a legacy multibyte locale; the aarch64 program
# under qemu-user on Debian 11's arm64 C library. Then as on Linux 3.10, and
# as in containers that mount no /sys, or no /proc.
#
#   tests/release/check_roots.sh X86_64-PROGRAM AARCH64-PROGRAM OLDKERNEL NOSLEEP [AARCH64-NOSLEEP]
#   tests/release/check_roots.sh --roots
#
# OLDKERNEL is tests/live/oldkernel.c built; NOSLEEP, the shim that skips the
# pauses, for each architecture (without the aarch64 one, its runs take
# their 14 seconds, side by side).
set -eu
. "$(dirname "$0")/../../packaging/common.sh"
here=$source/tests/release
# Makes the root of one suite, once; exits with 2 where Debian no longer
# serves the suite.
makeroot() {  # SUITE
  architectures=amd64 packages=libnss-extrausers,locales
  if [ $1 = bullseye ]; then
    architectures=amd64,arm64 packages=$packages,libc6:arm64
  fi
  "$source/packaging/debian-root.sh" $1 "$roots/$1" "$packages" "$architectures" \
    --customize-hook="\"$here/setup_root.sh\" \"\$1\""
}
allsuites="bullseye bookworm trixie"

# With --roots, only the roots are made, ahead of the runs (make test makes
# them while it builds).
if [ "$1" = --roots ]; then
  for suite in $allsuites; do makeroot $suite || true; done
  exit 0
fi
x86_64=$1 aarch64=$2 oldkernel=$3 nosleep=$4 aarch64nosleep=${5:-}

# The roots, each with the programs in /opt/qelinfo. A suite that Debian no
# longer serves is skipped, and said so.
suites=
for suite in $allsuites; do
  status=0
  makeroot $suite || status=$?
  case $status in
    0) suites="$suites $suite" ;;
    2) echo "SKIP: no Debian $suite root, so the programs are not run in one"; continue ;;
    *) fail "the Debian $suite root"; exit 1 ;;
  esac
  mkdir -p "$roots/$suite/opt/qelinfo"
  cp "$x86_64" "$roots/$suite/opt/qelinfo/qelinfo"
  cp "$nosleep" "$roots/$suite/opt/qelinfo/nosleep.so"
done
[ -n "$suites" ] || exit "$failed"


# A run that reaches the prompt with exit status 0, every heading in its
# report, and the name greeted as expected (the line after the greeting).
greets() {  # WHAT NAME REPORT-FILE
  [ "$(sed -n '/^Hello dear,$/{n;p;q}' "$3")" = "$2" ] ||
    fail "$1: greets $(sed -n '/^Hello dear,$/{n;p;q}' "$3" | od -An -c | xargs), not $2"
  hasheadings "$1" "$3" || true
}
runs() {  # WHAT NAME ROOT MOUNTS USER PREFIX COMMAND...
  what=$1 name=$2
  shift 2
  inroot "$@" > "$work/report" 2>&1 || fail "$what: exit status $?"
  greets "$what" "$name" "$work/report"
}

jose=$(printf 'jos\303\251')
yamada=$(printf '\273\263\305\304')
for suite in $suites; do
  root=$roots/$suite
  run="env -i PATH=/usr/bin:/bin LD_PRELOAD=/opt/qelinfo/nosleep.so"
  runs "$suite as root" root "$root" proc,sys 0:0 "" $run /opt/qelinfo/qelinfo
  runs "$suite as $jose, UTF-8" "$jose" "$root" proc,sys 2000:2000 "" \
    $run LANG=fr_FR.UTF-8 /opt/qelinfo/qelinfo
  runs "$suite as $jose, C" 'jos\xc3\xa9' "$root" proc,sys 2000:2000 "" $run /opt/qelinfo/qelinfo
  runs "$suite as 山田, EUC-JP" "$yamada" "$root" proc,sys 2001:2000 "" \
    $run LANG=ja_JP.EUC-JP /opt/qelinfo/qelinfo
done

# The aarch64 program on Debian 11's arm64 C library, through a qemu that
# needs nothing of the root.
if echo "$suites" | grep -q bullseye; then
  root=$roots/bullseye
  cp "$aarch64" "$root/opt/qelinfo/qelinfo-aarch64"
  cp "$(command -v qemu-aarch64-static)" "$root/opt/qelinfo/qemu-aarch64"
  run="env -i PATH=/usr/bin:/bin"
  if [ -f "$aarch64nosleep" ]; then
    cp "$aarch64nosleep" "$root/opt/qelinfo/nosleep-aarch64.so"
    run="$run LD_PRELOAD=/opt/qelinfo/nosleep-aarch64.so"
  fi
  aarch64runs=
  for case in "root root 0:0" "$jose $jose 2000:2000 LANG=fr_FR.UTF-8" \
    "山田 $yamada 2001:2000 LANG=ja_JP.EUC-JP"; do
    set -- $case
    (
      inroot "$root" proc,sys "$3" "" $run ${4:-} /opt/qelinfo/qemu-aarch64 \
        /opt/qelinfo/qelinfo-aarch64 > "$work/aarch64-$3" 2>&1 ||
        { echo "FAIL: aarch64 as $1: exit status $?"; exit 1; }
      failed=0
      greets "aarch64 as $1" "$2" "$work/aarch64-$3"
      exit $failed
    ) &
    aarch64runs="$aarch64runs $!"
  done
fi

# As on Linux 3.10: the same report, but that the install date, which only
# statx tells, is unavailable. The lines that change between two runs
# (tests/release/momentary.txt, as release_test leaves them out too) are left out.
root=$roots/$(echo $suites | cut -d' ' -f1)
steady() { grep -v -f "$here/momentary.txt" "$1"; }
run="env -i PATH=/usr/bin:/bin LD_PRELOAD=/opt/qelinfo/nosleep.so /opt/qelinfo/qelinfo"
inroot "$root" proc,sys 0:0 "" $run > "$work/new" 2>&1 || fail "Linux of today: exit status"
inroot "$root" proc,sys 0:0 "$oldkernel" $run > "$work/old" 2>&1 || fail "Linux 3.10: exit status"
greets "Linux 3.10" root "$work/old"
steady "$work/new" > "$work/new.steady"
steady "$work/old" > "$work/old.steady"
diff -u "$work/new.steady" "$work/old.steady" || fail "Linux 3.10: a report of its own"
grep -q '^Original Install Date:     unavailable$' "$work/old" ||
  fail "Linux 3.10: $(grep '^Original Install Date:' "$work/old")"

# A container that mounts no /sys: no network card is known, not none; the
# adapters are still listed. One that mounts no /proc: uname tells the host
# name and the kernel.
inroot "$root" proc 0:0 "" $run > "$work/nosys" 2>&1 || fail "no /sys: exit status"
greets "no /sys" root "$work/nosys"
grep -q '^Network Card(s):           unavailable$' "$work/nosys" ||
  fail "no /sys: $(grep '^Network Card(s):' "$work/nosys")"
grep -q '^Loopback adapter lo:$' "$work/nosys" || fail "no /sys: the adapters are not listed"
inroot "$root" "" 0:0 "" $run > "$work/noproc" 2>&1 || fail "no /proc: exit status"
greets "no /proc" root "$work/noproc"
for line in "Host Name:                 $(uname -n)" "OS Version:                $(uname -r) $(uname -v)"; do
  grep -qxF "$line" "$work/noproc" || fail "no /proc: no \"$line\""
done

for job in ${aarch64runs:-}; do
  wait "$job" || failed=1
done
[ "$failed" = 0 ] && echo "the programs run as expected in:$suites"
exit "$failed"
