#!/usr/bin/env bash
# Starts pixanote.exe (build/windows) under Wine with a window manager framing its window, as on
# a user's desktop, and closes it with File > Exit: three times from the same place, which must
# stay where it was, window and settings alike; then from a place far off the screen (one saved
# on a larger screen), which must come back with its title bar on the screen.
# Run it inside a prefix of its own on a virtual screen, with openbox:
#   bash scripts/with-wine.sh --display bash scripts/with-window-manager.sh \
#     bash scripts/windows-place-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/wine-window-harness.sh windows-place-check
settings=$work/pixanote.ini

visible() { xdotool search --onlyvisible --name '^Pixanote$' 2>/dev/null | head -n 1 || true; }
position() { tr -d '\r' <"$settings" | sed -n '/^\[Position\]/,/^\[/p' | grep -E '^(Left|Top)=' | paste -sd' '; }
# Starts the program and waits for its window (20 s), sets $main; fails naming $1 if none shows.
start() {
  wine "$work/pixanote.exe" &
  program=$!
  for _ in $(seq 1 40); do
    main=$(visible)
    [ -n "$main" ] && { sleep 1; return 0; }  # sleep: the window manager's framing
    sleep 0.5
  done
  fail "$1: the window did not appear on the screen"
}
# File > Exit, and the program's end.
exit_program() {
  xdotool windowfocus --sync "$main"
  xdotool key --clearmodifiers alt+f x
  wait "$program" || fail "pixanote.exe ended with status $?"
  program=
}
# The frame's title bar (with its top border) as "left top width height" on the root window.
title_bar() {
  local info x y dx dy width
  info=$(xwininfo -id "$main")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  dx=$(sed -n 's/.*Relative upper-left X: *//p' <<<"$info")
  dy=$(sed -n 's/.*Relative upper-left Y: *//p' <<<"$info")
  width=$(sed -n 's/.*Width: *//p' <<<"$info")
  echo "$((x - dx)) $((y - dy)) $((width + 2 * dx)) $dy"
}

printf '[Position]\r\nLeft=332\r\nTop=257\r\n' >"$settings"
for cycle in 1 2 3; do
  start "start $cycle"
  before=$(title_bar)
  exit_program
  [ "$(position)" = "Left=332 Top=257" ] ||
    fail "start $cycle from Left=332 Top=257 saved $(position) (title bar at $before)"
  if [ "$cycle" -gt 1 ] && [ "$before" != "$first" ]; then
    fail "start $cycle put the title bar at $before, the first at $first"
  fi
  [ "$cycle" -gt 1 ] || first=$before
done

printf '[Position]\r\nLeft=5000\r\nTop=4000\r\n' >"$settings"
start "from Left=5000 Top=4000"
read -r left top width height <<<"$(title_bar)"
read -r screen_width screen_height < <(xwininfo -root | sed -n 's/.*\(Width\|Height\): *//p' | paste -sd' ')
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + width)) -le "$screen_width" ] &&
  [ $((top + height)) -le "$screen_height" ] ||
  fail "from Left=5000 Top=4000 the title bar lies at $left,$top (${width}x$height), off the ${screen_width}x$screen_height screen"
exit_program
echo "windows-place-check: three starts kept the window and its settings at Left=332 Top=257; one saved off the screen came back onto it"
