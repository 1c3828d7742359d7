#!/usr/bin/env bash
# Drives the real folder browser of pixanote.exe (build/windows) under Wine with xdotool: File >
# Open Folder, then Enter or a click on OK without touching the browser, must scan nothing and
# leave the browser open, OK disabled. Tried three times: from a fresh start, when the browser
# selects the Desktop by itself; after File > Open File of an image in drive Y:, when it selects
# that image's folder; and after one in drive Z:, where it may stop at the drive. Folders holding
# an image stand where the selections lie, so a scan would leave a descriptor there. Then the
# user moves in the browser with the keys, and Enter scans the folder moved to; once more, and
# OK scans it. Last, File > Check Folder's browser, by the same rule, and its check of the folder
# moved to writes nothing.
# As a user sees it: with a window manager framing and focusing the windows (without one Wine
# focuses and closes its windows its own way), and watching the browser for a few seconds after
# Enter, since a browser that accepted may take a second or more to go.
# Run it inside a prefix of its own on a virtual screen, with openbox:
#   bash scripts/with-wine.sh --display bash scripts/with-window-manager.sh \
#     bash scripts/windows-browser-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/wine-window-harness.sh windows-browser-check
mkdir -p "$work/drive/deep/er"
printf 'BM' >"$work/drive/root.bmp"
printf 'BM' >"$work/drive/deep/er/brick.bmp"
ln -s "$work/drive" "$WINEPREFIX/dosdevices/y:"
# Wine's services learn the drives when they start: start them again, so the browser's tree
# shows Y: and can select it by itself.
wineserver -k
wineserver -w
wineserver -p
wine wineboot >/dev/null 2>&1
# Wine links the Desktop to the user's home: a folder of our own stands in for it.
profile=$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')
desktop_link=$(winepath -u "$profile\\Desktop")
rm -rf "$desktop_link"
mkdir "$work/desktop"
ln -s "$work/desktop" "$desktop_link"
desktop=$work/desktop
printf 'BM' >"$desktop/desk.bmp"

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
wait_for() {  # a visible window whose title matches $1, within 20 s
  local window
  for _ in $(seq 1 40); do
    window=$(visible "$1")
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.5
  done
  fail "no window \"$1\" appeared"
}
eventually() {  # true once the command $@ succeeds, within 10 s
  for _ in $(seq 1 20); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}
no_browser() { [ -z "$(visible '^Browse for Folder$')" ]; }
stays_open() {  # true while the browser $1 stays on the screen for 4 s
  for _ in $(seq 1 16); do
    [ "$(visible '^Browse for Folder$')" = "$1" ] || return 1
    sleep 0.25
  done
}
click_ok() {  # a click on the browser $1's OK button: 129 and 20 pixels from its corner
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  xdotool mousemove --window "$1" $((WIDTH - 129)) $((HEIGHT - 20)) click 1
}
menu() {  # the main window's File menu, then the given keys
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+f "$@"
}
enter_in_browser() {  # File > Open Folder (or the item of keys $2), Enter or OK at once; the
  # browser must stay open
  menu ${2:-Down Return}
  local browser
  browser=$(wait_for '^Browse for Folder$')
  sleep 1  # the browser's own selections while it opens
  xdotool windowfocus --sync "$browser"
  xdotool key --clearmodifiers Return
  stays_open "$browser" || fail "$1: Enter accepted a folder nobody chose"
  click_ok "$browser"
  stays_open "$browser" || fail "$1: OK accepted a folder nobody chose"
  xdotool windowfocus --sync "$browser"
  xdotool key --clearmodifiers Escape
  eventually no_browser || fail "$1: Escape did not close the browser"
}

wine "$work/pixanote.exe" &
program=$!
main=$(wait_for '^Pixanote$')
sleep 1

# A fresh start: no settings file, so the browser starts at its own default.
enter_in_browser "fresh start"
[ ! -e "$desktop/desk.texture.txt" ] || fail "fresh start: the Desktop was scanned"

# File > Open File of $1 typed into the real Open dialog (which also shows that the keys reach
# the program); waits for the descriptor $2.
open_file() {
  menu Return
  local open
  open=$(wait_for '^Open$')
  xdotool windowfocus --sync "$open"
  xdotool type --delay 20 "$1"
  xdotool key --clearmodifiers Return
  eventually test -e "$2" || fail "Open File of $1 wrote no descriptor"
}

open_file 'Y:\deep\er\brick.bmp' "$work/drive/deep/er/brick.texture.txt"
enter_in_browser "after Open File in Y:"
[ ! -e "$work/drive/root.texture.txt" ] || fail "after Open File in Y: the drive's root was scanned"

mkdir -p "$work/z/deep"
printf 'BM' >"$work/z/deep/wall.bmp"
open_file "$(winepath -w "$work/z/deep/wall.bmp")" "$work/z/deep/wall.texture.txt"
enter_in_browser "after Open File in Z:"
[ ! -e "$desktop/desk.texture.txt" ] || fail "the Desktop was scanned"

# The user moves: from the start folder Y:\deep\er up to its parent and back down into it.
open_file 'Y:\deep\er\brick.bmp' "$work/drive/deep/er/brick.texture.txt"
rm "$work/drive/deep/er/brick.texture.txt"
menu Down Return
browser=$(wait_for '^Browse for Folder$')
sleep 1
xdotool windowfocus --sync "$browser"
xdotool key --clearmodifiers Left Right Return
eventually test -e "$work/drive/deep/er/brick.texture.txt" ||
  fail "a folder the user moved to was not scanned"
[ ! -e "$work/drive/root.texture.txt" ] || fail "the drive's root was scanned"
# The same with OK, which OK's place above must find.
rm "$work/drive/deep/er/brick.texture.txt"
menu Down Return
browser=$(wait_for '^Browse for Folder$')
sleep 1
xdotool windowfocus --sync "$browser"
xdotool key --clearmodifiers Left Right
click_ok "$browser"
eventually test -e "$work/drive/deep/er/brick.texture.txt" ||
  fail "OK on a folder the user moved to did not scan it"

# File > Check Folder takes the same browser, with the same rule, and writes nothing: not even
# for the folder the user moved to, whose image has no descriptor.
rm "$work/drive/deep/er/brick.texture.txt"
enter_in_browser "Check Folder" c
menu c
browser=$(wait_for '^Browse for Folder$')
sleep 1
xdotool windowfocus --sync "$browser"
xdotool key --clearmodifiers Left Right Return
eventually no_browser || fail "Check Folder: the browser did not take the folder moved to"
sleep 2
[ ! -e "$work/drive/deep/er/brick.texture.txt" ] || fail "Check Folder wrote a descriptor"
[ ! -e "$work/drive/root.texture.txt" ] || fail "Check Folder: the drive's root was scanned"

menu x
wait "$program" || fail "pixanote.exe ended with status $?"
program=
echo "windows-browser-check: Enter and OK scanned nothing until the user moved in the folder browser, then the folder moved to; Check Folder's browser alike, and it wrote nothing"
