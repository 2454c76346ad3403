#!/bin/sh
# Bundles icon/*.png into qelinfo.ico: 32-bit images up to 128 pixels, and
# the 256-pixel one stored as PNG. Needs icotool (Debian's icoutils).
set -eu
cd "$(dirname "$0")"
icotool -c -o qelinfo.ico -b 32 \
  icon/16.png icon/24.png icon/32.png icon/48.png icon/64.png icon/72.png icon/96.png \
  icon/128.png --raw=icon/256.png
