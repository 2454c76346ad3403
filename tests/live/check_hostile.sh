#!/bin/sh
# The program on a machine that nobody trusts: system files that are FIFOs,
# devices or files of a GiB, in a private mount namespace over a copy of
# /etc; reads and netlink receives cut by a signal every time; and each of
# the calls that read the machine failing at its first to its 30th use
# (strace's fault injection). Every run ends by itself with status 0, by no
# signal, within memory of tens of MB, shows every heading, and tells the
# facts of a plain run of the same machine, field by field: each the same,
# or "unavailable" (facts.awk, samefacts.awk).
#
#   tests/live/check_hostile.sh PROGRAM NOPAUSE
#
# NOPAUSE is tests/live/nopause.c built: it answers the pauses at once, for
# the glibc program and the static one alike.
set -eu
. "$(dirname "$0")/../../packaging/common.sh"

# The run in the mount namespace (as root, or as the root of a user
# namespace of its own), bounded in time and in address space: a run that
# reads /dev/zero to its end says "out of memory" long before it ends.
run() {  # OUTPUT COMMAND...
  out=$1
  shift
  if timeout -s KILL 60 "$nopause" prlimit --as=$((512 << 20)) -- "$@" \
    < /dev/null > "$out" 2>&1; then
    status=0
  else
    status=$?
  fi
}

# What a run shows: ended by itself and with 0, every heading, no word of
# memory running out, no "none" that the whole run does not say, and the
# whole run's facts, each the same or unavailable.
check() {  # WHAT OUTPUT
  [ "$status" = 0 ] || { fail "$1: ended with $status"; return; }
  hasheadings "$1" "$2" || return
  if grep -q "out of memory" "$2"; then fail "$1: ran out of memory"; fi
  for none in "0 NIC(s) Installed." "No physical addresses found."; do
    if grep -qF "$none" "$2" && ! grep -qF "$none" "$work/whole"; then
      fail "$1: says \"$none\""
    fi
  done
  awk -f "$source/tests/live/facts.awk" "$2" > "$work/facts"
  awk -f "$source/tests/live/samefacts.awk" "$work/whole.facts" "$work/facts" > "$work/differences" ||
    fail "$1: not the facts of a whole run:
$(cat "$work/differences")"
}

# The mount namespace, as root or as the root of a user namespace of its
# own.
if [ "${1:-}" = --namespace ]; then
  shift
  user=""
  [ "$(id -u)" = 0 ] || user=--map-root-user
  exec unshare $user --mount --propagation private "$0" --inside "$@"
fi
# Inside the namespace: /etc replaced by a copy of it, with FILE at each of
# the paths given, then the program.
if [ "${1:-}" = --inside ]; then
  shift
  kind=$1
  shift
  cp -a /etc "$work/etc"
  # Those that we read, and those that the C library reads for us.
  for path in os-release resolv.conf default/locale default/keyboard timezone \
    passwd group nsswitch.conf localtime; do
    mkdir -p "$work/etc/$(dirname "$path")"
    rm -f "$work/etc/$path"
    case $kind in
      fifo) mkfifo "$work/etc/$path" ;;
      zero) ln -s /dev/zero "$work/etc/$path" ;;
      random) ln -s /dev/urandom "$work/etc/$path" ;;
      huge) truncate -s 1G "$work/etc/$path" ;;
    esac
  done
  mount --bind "$work/etc" /etc
  exec "$@"
fi
program=$1
nopause=$2


run "$work/whole" "$program"
awk -f "$source/tests/live/facts.awk" "$work/whole" > "$work/whole.facts"
check "a whole run" "$work/whole"

for kind in fifo zero random huge; do
  run "$work/out" "$0" --namespace "$kind" "$program"
  check "system files that are $kind" "$work/out"
  # /usr/lib's stands in for /etc's, as os-release(5) says.
  [ "$(grep "^OS Name:" "$work/out")" = "$(grep "^OS Name:" "$work/whole")" ] ||
    fail "$kind: $(grep "^OS Name:" "$work/out")"
done

# A zone whose file is a FIFO or a device.
mkfifo "$work/fifo"
for zone in "$work/fifo" /dev/zero; do
  run "$work/out" env TZ=":$zone" "$program"
  check "TZ=:$zone" "$work/out"
done

# Every receive of netlink, and every read of the kernel's memory table, cut
# by a signal.
run "$work/out" strace -f -qq -o /dev/null -e trace=recvfrom,recvmsg \
  -e inject=recvfrom,recvmsg:error=EINTR "$program"
check "netlink cut by a signal" "$work/out"
run "$work/out" strace -f -qq -o /dev/null -P /proc/meminfo -e trace=read \
  -e inject=read:error=EINTR "$program"
check "reads cut by a signal" "$work/out"

# Each call failing once, at each of its first uses; the loader may fail to
# start the program, and says so.
for call in openat read recvfrom socket ioctl getdents64 newfstatat statx readlink readlinkat; do
  for when in $(seq 1 30); do
    run "$work/out" strace -f -qq -o /dev/null -e trace="$call" \
      -e inject="$call":error=EIO:when="$when" "$program"
    if [ "$status" = 127 ] && grep -q "error while loading shared libraries" "$work/out"; then
      continue
    fi
    check "$call failing at its use $when" "$work/out"
  done
done
[ "$failed" = 0 ] && echo "every run ended, whole, with status 0"
exit "$failed"
