#!/usr/bin/env bash
# Takes the README's pictures of the Windows window under Wine: docs/windows-main-window.png
# and docs/windows-about-box.png. Needs build/windows (cmake --build --preset windows), and
# xdotool and ImageMagick (scripts/setup.sh installs both). Run it inside a prefix of its own
# on a virtual screen:
#   bash scripts/with-wine.sh --display bash scripts/windows-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp build/windows/app/win32/pixanote.exe "$work/"
# Near the screen's corner, so the About box, centred on the window, lies on the screen too.
printf '[Position]\r\nLeft=120\r\nTop=100\r\n' >"$work/pixanote.ini"
# The virtual screen has no window manager: Wine draws the title bars and borders itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null

wine "$work/pixanote.exe" &
program=$!
main=$(xdotool search --sync --onlyvisible --name '^Pixanote$' | head -n 1)
sleep 2  # the first paint
/usr/bin/import -window "$main" docs/windows-main-window.png

xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+h a
about=$(xdotool search --sync --onlyvisible --name '^About$' | head -n 1)
sleep 2
/usr/bin/import -window "$about" docs/windows-about-box.png
xdotool key --clearmodifiers Return
sleep 1
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+f x
wait "$program"
echo "windows-screenshots: docs/windows-main-window.png and docs/windows-about-box.png"
