# Sourced by the checks that drive pixanote.exe's window under Wine with a window manager
# (windows-place-check.sh, windows-browser-check.sh), with the check's name as its argument:
# refuses to run outside scripts/with-wine.sh --display and scripts/with-window-manager.sh,
# defines fail, and makes the work folder $work holding a copy of build/windows' pixanote.exe.
# Whatever the check starts in $program is killed, and $work removed, when it ends.
check_name=$1
fail() { echo "$check_name: $*" >&2; exit 1; }
[ -n "${WINEPREFIX:-}" ] && [ -n "${DISPLAY:-}" ] ||
  fail "run it inside scripts/with-wine.sh --display"
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "no window manager: run it inside scripts/with-window-manager.sh"

work=$(mktemp -d)
program=
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
cp build/windows/app/win32/pixanote.exe "$work/"
