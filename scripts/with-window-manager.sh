#!/usr/bin/env bash
# Runs a command on the X display $DISPLAY with openbox managing its windows, as on a user's
# desktop: each window gets a title bar and borders, the frame's margins are reported
# (_NET_FRAME_EXTENTS), and a window is placed by its size hints' gravity. openbox is stopped
# afterwards; the command's exit status is passed on. On a display a window manager already
# manages, the command simply runs. For a private virtual screen:
#   xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
#     bash scripts/with-window-manager.sh COMMAND [ARGUMENT...]
# or, for the Windows programs, inside scripts/with-wine.sh --display.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi
[ -n "${DISPLAY:-}" ] || { echo "with-window-manager: no DISPLAY" >&2; exit 1; }

managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if managed; then
  exec "$@"
fi

log=$(mktemp "${TMPDIR:-/tmp}/pixanote-openbox.XXXXXX")
openbox --sm-disable >"$log" 2>&1 &
window_manager=$!
stop() {
  kill "$window_manager" 2>/dev/null || true
  wait "$window_manager" 2>/dev/null || true
  rm -f "$log"
}
trap stop EXIT
for _ in $(seq 1 50); do
  managed && break
  sleep 0.2
done
if ! managed; then
  cat "$log" >&2
  echo "with-window-manager: openbox did not start" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
