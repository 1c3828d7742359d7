#!/usr/bin/env bash
# Takes the README's pictures of the Windows window under Wine: docs/windows-main-window.png
# and docs/windows-about-box.png, each with the title bar and borders a window manager gives it
# (openbox, as a user's desktop would). Needs build/windows (cmake --build --preset windows),
# and openbox, xdotool, xprop and ImageMagick (scripts/setup.sh installs them). Run it inside a
# prefix of its own on a virtual screen:
#   bash scripts/with-wine.sh --display bash scripts/windows-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
window_manager=
cleanup() {
  [ -z "$window_manager" ] || kill "$window_manager" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp build/windows/app/win32/pixanote.exe "$work/"
# Near the screen's corner, so the About box, centred on the window, lies on the screen too.
printf '[Position]\r\nLeft=120\r\nTop=100\r\n' >"$work/pixanote.ini"

# Wine's windows managed and decorated by the window manager, as on a user's desktop (Wine's
# defaults). Without one, Wine draws title bars of its own.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
window_manager=$!
for _ in $(seq 1 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.2
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || {
  cat "$work/openbox.log" >&2
  echo "windows-screenshots: openbox did not start" >&2
  exit 1
}

wine "$work/pixanote.exe" &
program=$!
main=$(xdotool search --sync --onlyvisible --name '^Pixanote$' | head -n 1)
sleep 2  # the first paint
/usr/bin/import -frame -window "$main" docs/windows-main-window.png

xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+h a
about=$(xdotool search --sync --onlyvisible --name '^About$' | head -n 1)
sleep 2
/usr/bin/import -frame -window "$about" docs/windows-about-box.png
xdotool key --clearmodifiers Return
sleep 1
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+f x
wait "$program"
echo "windows-screenshots: docs/windows-main-window.png and docs/windows-about-box.png"
