#!/usr/bin/env bash
# Runs a command (usually ctest over the Windows build) against a Wine prefix of its own:
#   bash scripts/with-wine.sh ctest --preset windows
# The prefix is made in a temporary folder and booted first, with a Wine server that stays up
# for the whole command, so each .exe the command starts finds Wine's services already running.
# Otherwise the first program would start them, they would inherit its output pipes, and ctest
# would wait for those pipes to close for ever. The server is stopped and the prefix removed
# afterwards, whatever the command's outcome; the command's exit status is passed on.
#
# Console programs only: no display is used (the X11 driver is never loaded), so nothing waits
# for one, and Wine's Mono and Gecko installers are kept from asking.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pixanote-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap stop_wine EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

wineserver -p
if ! wine wineboot </dev/null >"$WINEPREFIX/wineboot.log" 2>&1; then
  cat "$WINEPREFIX/wineboot.log" >&2
  echo "with-wine: wineboot failed in $WINEPREFIX" >&2
  exit 1
fi

status=0
"$@" || status=$?
exit "$status"
