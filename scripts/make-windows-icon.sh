#!/usr/bin/env bash
# Makes app/win32/pixanote.ico, the Windows program's icon, from the 48 x 48 picture: the
# picture itself and its 32, 24 and 16 pixel reductions in one file, so that the title bar,
# the taskbar and Explorer each take the size they show instead of shrinking the big one.
# The .ico is committed; run this again whenever app/qt/resources/pixanote.png changes.
# Needs ImageMagick and icoutils (scripts/setup.sh installs both).
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 32; do
  /usr/bin/convert app/qt/resources/pixanote.png -resize "${size}x${size}" "PNG32:$work/$size.png"
done
/usr/bin/convert app/qt/resources/pixanote.png "PNG32:$work/48.png"
icotool --create --output=app/win32/pixanote.ico \
  "$work/16.png" "$work/24.png" "$work/32.png" "$work/48.png"
icotool --list app/win32/pixanote.ico
