#!/usr/bin/env bash
# Runs a command (usually ctest over the Windows build) against a Wine prefix of its own:
#   bash scripts/with-wine.sh ctest --preset windows
# The prefix is made in a temporary folder and booted first, with a Wine server that stays up
# for the whole command, so each .exe the command starts finds Wine's services already running.
# Otherwise the first program would start them, they would inherit its output pipes, and ctest
# would wait for those pipes to close for ever. The server is stopped and the prefix removed
# afterwards, whatever the command's outcome; the command's exit status is passed on.
#
# By default for console programs only: no display is used (the X11 driver is never loaded), so
# nothing waits for one. With --display first, for windows: the whole command runs on a private
# virtual screen (Xvfb, 1280 x 1024), never on the user's own desktop:
#   bash scripts/with-wine.sh --display ctest --preset windows -L gui
# Either way Wine's Mono and Gecko installers are kept from asking.
set -euo pipefail

display=no
if [ "${1:-}" = --display ]; then
  display=yes
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--display] COMMAND [ARGUMENT...]" >&2
  exit 2
fi
if [ "$display" = yes ] && [ -z "${PIXANOTE_WINE_XVFB:-}" ]; then
  exec env PIXANOTE_WINE_XVFB=1 xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    bash "$0" --display "$@"
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pixanote-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY
[ "$display" = yes ] || unset DISPLAY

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

# Wine's own fonts (fonts-wine: "MS Sans Serif", Tahoma behind "MS Shell Dlg", Marlett for the
# title bar's buttons) go where a Windows system keeps its fonts. Wine would look for them beside
# its data folder, where Debian's build does not find them, and every face would then fall back
# to a wider one from the Linux side.
if [ -d /usr/share/wine/fonts ]; then
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi

status=0
"$@" || status=$?
exit "$status"
