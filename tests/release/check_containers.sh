#!/bin/sh
# Runs the static programs of the release where containers run them: in an
# empty root that holds nothing but the program (scratch), with /proc and
# /sys mounted and without them; in a root of Debian's busybox-static with
# an /etc/passwd of its own, as users it knows and as one it does not; and
# in a private network namespace, beside the glibc program, where every
# field must be the glibc program's, or "unavailable" where the root lacks
# its source. The aarch64 program runs the same way under qemu-user.
#
#   tests/release/check_containers.sh RELEASE-FILES NATIVE-BUILD
#
# NATIVE-BUILD is the native preset's build: its glibc program, the
# launcher that answers every sleep at once (the static programs load no
# shim), and tests/live/netns.sh's links.
set -eu
. "$(dirname "$0")/../../packaging/common.sh"

# Inside a private network namespace of tests/live/netns.sh's links, with
# its own /sys, and a TCP connection that stands while they run: the glibc
# program (with the shim that skips its pauses), and the static ones, on
# this machine's root and on scratch's with /proc and /sys.
if [ "$1" = --namespace ]; then
  dir=$2 native=$3 nopause=$3/tests/nopause
  sh "$source/tests/live/netns.sh" > /dev/null
  mount --make-rprivate /
  mount -t sysfs sysfs /sys
  python3 -c 'import socket, sys, time
listening = socket.create_server(("10.1.0.2", 7777))
connected = socket.create_connection(("10.1.0.2", 7777))
accepted = listening.accept()
print(flush=True)
time.sleep(60)' > "$work/connected" &
  while [ ! -s "$work/connected" ]; do sleep 0.05; done
  LD_PRELOAD=$native/tests/libnosleep.so "$native/qelinfo" < /dev/null > "$dir/ns-glibc" 2>&1
  "$nopause" "$dir/scratch-x86_64/qelinfo" < /dev/null > "$dir/ns-x86_64" 2>&1
  "$nopause" qemu-aarch64 "$dir/scratch-aarch64/qelinfo" < /dev/null > "$dir/ns-aarch64" 2>&1
  inroot "$dir/mounts-x86_64" proc,sys 0:0 "$nopause" /qelinfo > "$dir/ns-scratch" 2>&1
  kill $!
  exit 0
fi

out=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
here=$source/tests/release
cmake --build "$native" --target qelinfo nopause > /dev/null
version=$(cachevalue "$native" CMAKE_PROJECT_VERSION)
nopause=$native/tests/nopause
qemu=$(command -v qemu-aarch64-static)

# Debian's busybox-static, fetched once and kept beside the roots.
busybox=$roots/busybox/bin/busybox
if [ ! -x "$busybox" ]; then
  mkdir -p "$work/deb" && (cd "$work/deb" && apt-get download -q -o APT::Sandbox::User=root busybox-static > /dev/null)
  dpkg-deb -x "$work"/deb/busybox-static_*.deb "$roots/busybox"
fi

# The roots of each architecture: scratch, the program alone at /qelinfo
# (and, where the runs mount them, the folders /proc and /sys); busybox,
# with a shell and users of its own. qemu-user stands in the root beside
# the aarch64 program, needing nothing of it.
jose=$(printf 'jos\303\251')
for arch in x86_64 aarch64; do
  tar -C "$work" -xzf "$out/qelinfo-$version-linux-$arch-static.tar.gz"
  program=$work/qelinfo-$version-linux-$arch-static/qelinfo
  for root in scratch-$arch mounts-$arch busybox-$arch; do
    mkdir -p "$work/$root"
    cp "$program" "$work/$root/qelinfo"
    [ $arch = aarch64 ] && cp "$qemu" "$work/$root/qemu"
  done
  mkdir "$work/mounts-$arch/proc" "$work/mounts-$arch/sys"
  root=$work/busybox-$arch
  mkdir -p "$root/bin" "$root/etc" "$root/proc" "$root/sys" "$root/tmp"
  cp "$busybox" "$root/bin/busybox"
  ln -s busybox "$root/bin/sh"
  printf 'root:x:0:0:root:/root:/bin/sh\n%s:x:2000:2000::/tmp:/bin/sh\n' "$jose" > "$root/etc/passwd"
  printf 'root:x:0:\nvisitors:x:2000:\n' > "$root/etc/group"
done

# A run that reaches the prompt with exit status 0, every heading in its
# report, and the name greeted as expected (the line after the greeting;
# empty where the lookup fails).
greets() {  # WHAT NAME REPORT-FILE
  [ "$(sed -n '/^Hello dear,$/{n;p;q}' "$3")" = "$2" ] ||
    fail "$1: greets \"$(sed -n '/^Hello dear,$/{n;p;q}' "$3" | od -An -c | xargs)\", not \"$2\""
  hasheadings "$1" "$3" || true
}
# The program of the root, with its sleeps answered; under qemu-user on
# aarch64.
runs() {  # WHAT NAME REPORT-FILE ROOT MOUNTS USER ENVIRONMENT...
  what=$1 name=$2 report=$3 arch=${4##*-} root=$4
  shift 4
  mounts=$1 user=$2
  shift 2
  emulator=
  [ $arch = aarch64 ] && emulator=/qemu
  inroot "$work/$root" "$mounts" "$user" "env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin $* $nopause" \
    $emulator /qelinfo > "$report" 2>&1 || fail "$what: exit status $?"
  greets "$what" "$name" "$report"
}

for arch in x86_64 aarch64; do
  # Nothing but the program: no account database, so no name; without
  # /proc, uname tells the host name and the kernel; without /sys, no
  # network card is known, but the adapters are listed.
  runs "$arch in scratch" "" "$work/$arch-scratch" scratch-$arch "" 0:0
  for line in "Host Name:                 $(uname -n)" \
    "OS Version:                $(uname -r) $(uname -v)" "OS Name:                   unavailable"; do
    grep -qxF "$line" "$work/$arch-scratch" || fail "$arch in scratch: no \"$line\""
  done
  runs "$arch in scratch, with /proc" "" "$work/$arch-proc" mounts-$arch proc 0:0
  grep -q '^Network Card(s):           unavailable$' "$work/$arch-proc" ||
    fail "$arch in scratch, with /proc: $(grep '^Network Card(s):' "$work/$arch-proc")"
  grep -q '^Loopback adapter lo:$' "$work/$arch-proc" ||
    fail "$arch in scratch, with /proc: the adapters are not listed"
  runs "$arch in scratch, with /proc and /sys" "" "$work/$arch-mounts" mounts-$arch proc,sys 0:0

  # busybox's own root: its /etc/passwd names the users, in UTF-8 where
  # the locale says so, escaped in C (musl's locales are UTF-8 or C, and
# UTF-8 where none is named); a
  # user that it does not know is a failed lookup.
  runs "$arch in busybox as root" root "$work/$arch-busybox" busybox-$arch proc,sys 0:0
  runs "$arch in busybox as $jose, UTF-8" "$jose" "$work/$arch-jose" busybox-$arch proc,sys \
    2000:2000 LANG=fr_FR.UTF-8
  runs "$arch in busybox as $jose, C" 'jos\xc3\xa9' "$work/$arch-jose-c" busybox-$arch proc,sys \
    2000:2000 LANG=C
  runs "$arch in busybox as $jose, no locale named: musl's C.UTF-8" "$jose" "$work/$arch-jose-none" \
    busybox-$arch proc,sys 2000:2000
  runs "$arch in busybox as a user it does not know" "" "$work/$arch-unknown" busybox-$arch \
    proc,sys 2001:2001 LANG=C.UTF-8
  # Started by busybox's shell, as kubectl exec starts it.
  shell=/qelinfo
  [ $arch = aarch64 ] && shell="/qemu /qelinfo"
  inroot "$work/busybox-$arch" proc,sys 0:0 "env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin $nopause" \
    /bin/sh -c "$shell" > "$work/$arch-sh" 2>&1 ||
    fail "$arch from busybox's shell: exit status $?"
  greets "$arch from busybox's shell" root "$work/$arch-sh"
done

# In the namespace, the static programs tell what the glibc program tells,
# line by line, but for the lines that change between two runs, and the
# processor's own on aarch64 (no CPUID there); the connection's rows too.
unshare --net --mount "$0" --namespace "$work" "$native" || fail "the namespace's runs: status $?"
steady() { grep -v -f "$here/momentary.txt" "$1"; }
steady "$work/ns-glibc" > "$work/glibc.steady"
for arch in x86_64 aarch64; do
  steady "$work/ns-$arch" | diff -u "$work/glibc.steady" - || fail "$arch: not the glibc program's report"
done
[ "$(grep -c '^  TCP ' "$work/ns-glibc")" -ge 2 ] || fail "the namespace's connection is not listed"
[ "$(grep '^  TCP ' "$work/ns-glibc")" = "$(grep '^  TCP ' "$work/ns-x86_64")" ] ||
  fail "x86_64: other connections than the glibc program's"
# In scratch's root, each line is the glibc program's, or says
# "unavailable" where the root lacks its source; but for the facts that
# the root's own files tell: no name, the root's age, the zone and the
# resolver's that stand where a root has no file for them. The resolver's
# servers stand on the adapters that reach them, the default one on the
# loopback adapter, so their lines are left out of both.
noservers() { grep -v '^   DNS Servers ' "$1"; }
noservers "$work/glibc.steady" > "$work/glibc.noservers"
mv "$work/glibc.noservers" "$work/glibc.steady"
steady "$work/ns-scratch" | noservers - > "$work/scratch.steady"
[ "$(wc -l < "$work/scratch.steady")" = "$(wc -l < "$work/glibc.steady")" ] ||
  fail "scratch: not the glibc program's lines: $(diff "$work/glibc.steady" "$work/scratch.steady")"
paste -d '\n' "$work/glibc.steady" "$work/scratch.steady" | while IFS= read -r glibc && IFS= read -r static; do
  [ "$static" = "$glibc" ] && continue
  case $static in
    "" | "Original Install Date: "* | "Time Zone:                 (UTC+00:00) UTC") continue ;;
  esac
  [ "${static%unavailable}" != "$static" ] && [ "$(echo "$static" | cut -c1-27)" = "$(echo "$glibc" | cut -c1-27)" ] &&
    continue
  echo "FAIL: scratch says \"$static\" where the glibc program says \"$glibc\""
  exit 1
done || failed=1

[ "$failed" = 0 ] && echo "the static programs run as expected in scratch and busybox roots, and in a namespace"
exit "$failed"
