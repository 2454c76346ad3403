#!/bin/sh
# Reads the Windows executable back: one icon group A (English, United
# States) of nine images, 16 to 128 pixels as 32-bit bitmaps and 256 pixels
# as PNG; no other resource; only system DLLs imported; its header's
# hardening, subsystem and time stamp; at most 1 MiB.
set -eu
. "$(dirname "$0")/../../packaging/common.sh"
exe=$1

list=$(wrestool -l "$exe")
echo "$list"
[ "$(echo "$list" | grep -c 'type=group_icon')" = 1 ] || fail "not exactly one icon group"
echo "$list" | grep -q "^--type=14 --name='A' --language=1033 " ||
  fail "the icon group is not A in language 1033"
[ "$(echo "$list" | grep -c '\[type=icon ')" = 9 ] || fail "not nine icon images"
others=$(echo "$list" | grep -v '\[type=icon \|\[type=group_icon ' || true)
[ -z "$others" ] || fail "other resources: $others"
if echo "$list" | grep -v -- '--language=1033 ' | grep -q .; then fail "another language"; fi

# Each image's own bytes: a PNG signature and its IHDR width, or a bitmap
# header with its width and bits per pixel (little-endian).
u32le() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }
u16le() { od -An -tu2 -j "$2" -N 2 "$1" | tr -d ' '; }
images=""
for name in $(echo "$list" | sed -n "s/^--type=3 --name=\([0-9]*\) .*/\1/p"); do
  wrestool -x -t 3 -n "$name" --raw "$exe" > "$work/image"
  if [ "$(head -c 4 "$work/image" | od -An -tx1 | tr -d ' ')" = 89504e47 ]; then
    width=$(od -An -tu1 -j 16 -N 4 "$work/image" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    images="$images ${width}png"
  else
    images="$images $(u32le "$work/image" 4)x$(u16le "$work/image" 14)"
  fi
done
images=$(echo $images | tr ' ' '\n' | sort -n | tr '\n' ' ')
expected="16x32 24x32 32x32 48x32 64x32 72x32 96x32 128x32 256png "
[ "$images" = "$expected" ] || fail "images are '$images', expected '$expected'"

# Only the system's own DLLs, so that it starts with nothing else installed.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: //p')
echo "imports:" $dlls
for dll in $dlls; do
  case $(echo "$dll" | tr 'A-Z' 'a-z') in
    kernel32.dll | advapi32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll) ;;
    *) fail "imports $dll" ;;
  esac
done
x86_64-w64-mingw32-objdump -p "$exe" | grep -q 'Magic.*(PE32+)' || fail "not PE32+"
x86_64-w64-mingw32-objdump -p "$exe" | grep -q 'Subsystem.*(Windows CUI)' || fail "not a console program"

header=$(x86_64-w64-mingw32-objdump -p "$exe")
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE; do
  echo "$header" | grep -q "^[[:space:]]*$flag\$" || fail "no $flag"
done
echo "$header" | grep -q '^MajorSubsystemVersion[[:space:]]*6$' || fail "subsystem version is not 6.0"
echo "$header" | grep -q '^MinorSubsystemVersion[[:space:]]*0$' || fail "subsystem version is not 6.0"
echo "$header" | grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970$' || fail "a time stamp"
size=$(wc -c < "$exe")
[ "$size" -le 1048576 ] || fail "$size bytes, more than 1 MiB"

[ "$failed" = 0 ] && echo "resources, imports and header as expected"
exit "$failed"
