#!/usr/bin/env bash
# Names that Windows reads its own way, through the real programs of build/windows under Wine:
#   - a bare drive ("Y:") is that drive's current folder, never its root, for pixanote-cli.exe
#     in each form and for the window's unattended run;
#   - folders whose names end in a dot or a blank are entered, described and checked like any
#     other, found by the scan or named directly.
# Run it inside a prefix of its own on a virtual screen (the window needs one):
#   bash scripts/with-wine.sh --display bash scripts/windows-names-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "windows-names-check: $*" >&2; exit 1; }
[ -n "${WINEPREFIX:-}" ] || fail "run it inside scripts/with-wine.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Copies of their own, so that no settings file of the build tree is read or written.
mkdir "$work/bin"
cp build/windows/app/cli/pixanote-cli.exe build/windows/app/win32/pixanote.exe "$work/bin/"
cli=$(winepath -w "$work/bin/pixanote-cli.exe")
window=$(winepath -w "$work/bin/pixanote.exe")

# Drive Y: is $work/drive; its current folder will be Y:\cur. The root holds an image too, so a
# run that took "Y:" for "Y:\" would describe it.
mkdir -p "$work/drive/cur/sub"
printf 'BM' >"$work/drive/root.bmp"
printf 'BM' >"$work/drive/cur/a.bmp"
printf 'BM' >"$work/drive/cur/sub/b.bmp"
ln -s "$work/drive" "$WINEPREFIX/dosdevices/y:"

# Runs a command line in cmd with Y:\cur as the current folder of drive Y: (the programs' paths
# hold no blank, so they need no quotes); its output, CR LF read as LF, goes to standard output.
in_y() { wine cmd /c "cd /d Y:\\cur && $*" 2>/dev/null | tr -d '\r'; }
expect() {  # expect NAME EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1: expected
$2
got
$3"
}
no_root_descriptor() {
  [ ! -e "$work/drive/root.texture.txt" ] || fail "$1 described the drive's root"
}

expect "pixanote-cli Y:" "Y:a.bmp" "$(in_y "$cli -onefolder Y:")"
no_root_descriptor "pixanote-cli -onefolder Y:"
expect "pixanote-cli -subfolders Y:" "Y:sub\\b.bmp
Y:a.bmp" "$(in_y "$cli -subfolders Y:")"
no_root_descriptor "pixanote-cli -subfolders Y:"
[ -f "$work/drive/cur/sub/b.texture.txt" ] || fail "-subfolders Y: did not describe Y:sub\\b.bmp"
rm "$work/drive/cur/a.texture.txt"
# No settings: all kinds, no sub-folders.
expect "pixanote-cli Y:" "Y:a.bmp" "$(in_y "$cli Y:")"
[ -f "$work/drive/cur/a.texture.txt" ] || fail "pixanote-cli Y: did not describe Y:a.bmp"
no_root_descriptor "pixanote-cli Y:"
if [ -n "${DISPLAY:-}" ]; then
  rm "$work/drive/cur/a.texture.txt"
  timeout 60 wine cmd /c "cd /d Y:\\cur && $window -onefolder Y:" >/dev/null 2>&1 ||
    fail "pixanote.exe -onefolder Y: did not close by itself"
  [ -f "$work/drive/cur/a.texture.txt" ] || fail "pixanote.exe -onefolder Y: did not describe Y:a.bmp"
  no_root_descriptor "pixanote.exe -onefolder Y:"
fi

# Folders whose names end in a dot or a blank, beside the folder a trimmed name would reach.
hard=$work/hard
mkdir -p "$hard/sub." "$hard/sub " "$hard/sub"
printf 'BM' >"$hard/sub./a.bmp"
printf 'BM' >"$hard/sub /b.bmp"
hard_w=$(winepath -w "$hard")
log=$(wine "$cli" -subfolders "$hard_w" 2>/dev/null | tr -d '\r' | sort)
expect "-subfolders into sub. and sub " "$(printf '%s\n' "$hard_w\\sub \\b.bmp" "$hard_w\\sub.\\a.bmp" | sort)" "$log"
[ -f "$hard/sub./a.texture.txt" ] && [ -f "$hard/sub /b.texture.txt" ] ||
  fail "no descriptor in sub. or in sub "
[ -z "$(ls -A "$hard/sub")" ] || fail "a descriptor went into sub"
expect "-onefolder sub." "$hard_w\\sub.\\a.bmp" \
  "$(wine "$cli" -onefolder "$hard_w\\sub." 2>/dev/null | tr -d '\r')"
wine "$cli" --check -subfolders "$hard_w" >/dev/null 2>&1 || fail "--check found fault with sub. or sub "
rm "$hard/sub /b.texture.txt"
status=0
found=$(wine "$cli" --check -subfolders "$hard_w" 2>/dev/null | tr -d '\r') || status=$?
expect "--check with a descriptor missing in sub " "$hard_w\\sub \\b.texture.txt: missing" "$found"
expect "--check's status" 3 "$status"

echo "windows-names-check: Y: stayed in its current folder, sub. and sub  were entered and checked"
