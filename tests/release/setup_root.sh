#!/bin/sh
# Readies a Debian root for tests/release/check_roots.sh, as mmdebstrap's last step:
# a UTF-8 and a legacy multibyte locale, and two users whom only
# libnss-extrausers knows, with names outside ASCII: josé in UTF-8, and
# 山田 in EUC-JP.
#
#   tests/release/setup_root.sh ROOT
set -eu
root=$1
chroot "$root" localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
chroot "$root" localedef -i ja_JP -f EUC-JP ja_JP.EUC-JP
mkdir -p "$root/var/lib/extrausers"
printf 'jos\303\251:x:2000:2000::/:/bin/sh\n\273\263\305\304:x:2001:2000::/:/bin/sh\n' \
  > "$root/var/lib/extrausers/passwd"
printf 'visitors:x:2000:\n' > "$root/var/lib/extrausers/group"
sed -i -e 's/^passwd:.*/passwd: files extrausers/' -e 's/^group:.*/group: files extrausers/' \
  "$root/etc/nsswitch.conf"
# Where the root runs arm64 programs too, they need the arm64 NSS module.
# Debian 11 packages it outside the multiarch folders, where it would
# replace the amd64 one, so it is unpacked apart and put in arm64's own.
if chroot "$root" dpkg --print-foreign-architectures | grep -qx arm64; then
  chroot "$root" sh -eu -c 'cd /tmp && apt-get download -q libnss-extrausers:arm64 > /dev/null &&
    dpkg-deb -x libnss-extrausers_*_arm64.deb arm64 &&
    cp arm64/usr/lib/libnss_extrausers.so.2 /usr/lib/aarch64-linux-gnu/ &&
    rm -r libnss-extrausers_*_arm64.deb arm64 && ldconfig'
fi
