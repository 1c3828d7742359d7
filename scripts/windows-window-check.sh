#!/usr/bin/env bash
# Checks the portable .zip (build/windows-portable, after cpack) and the unattended run of its
# window under Wine: the zip holds both programs, README.txt and LICENSE.txt with CR LF line
# ends, the help file help\Pixanote.chm (checked with scripts/check-chm.sh), and every file the
# README names; `pixanote.exe -onefolder
# FOLDER`, started from the unpacked copy, writes the descriptors of the sample textures (but
# not of a PNG among them: the kind is off by default), closes its window by itself about a
# second later and writes pixanote.ini beside itself, without DoPNGs. A second run leaves that
# file byte for byte as it was; with DoPNGs=1 put in it, a third run describes the PNG and
# keeps DoPNGs=1.
# Run it inside scripts/with-wine.sh --display: the window needs a screen.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/windows-package-lib.sh windows-window-check \
  'build/windows-portable/pixanote-*-windows-x64-portable.zip' 'run cpack in build/windows-portable'
zip=$package

(cd "$work" && unzip -q "$OLDPWD/$zip")
copy=("$work"/pixanote-*-portable)
for file in pixanote.exe pixanote-cli.exe README.txt LICENSE.txt help/Pixanote.chm; do
  [ -f "${copy[0]}/$file" ] || fail "$file is missing from $(basename "$zip")"
done
bash scripts/check-chm.sh "${copy[0]}/help/Pixanote.chm" || fail "the zip's help file is not sound"
# Notepad before Windows 10 1809 shows a text file with bare LF line ends as one long line.
for file in README.txt LICENSE.txt; do
  if grep -qE $'(^|[^\r])$' "${copy[0]}/$file" || [ -n "$(tail -c 1 "${copy[0]}/$file")" ]; then
    fail "$file has a line that does not end in CR LF"
  fi
done
# Every file the README names must be in the zip: names with the extensions a package ships
# (programs, texts, pictures, help), with or without a folder. Descriptors (.texture.txt) and
# the settings file (.ini) are what the program writes, and are not looked for.
named=$(grep -oE '[[:alnum:]_./\\-]*[[:alnum:]_-]\.(exe|dll|txt|md|png|chm|html|pdf)\b' \
  "${copy[0]}/README.txt" | grep -v '\.texture\.txt$' | sort -u)
grep -qx pixanote-cli.exe <<<"$named" || fail "no file name found in README.txt"
for name in $named; do
  [ -f "${copy[0]}/${name//\\//}" ] || fail "README.txt names $name, which is not in $(basename "$zip")"
done

cp -r samples "$work/samples"
/usr/bin/python3 -c 'import sys; from PIL import Image; Image.new("RGBA", (4, 4), (9, 9, 9, 99)).save(sys.argv[1])' \
  "$work/samples/textures/glass-pane.png"
# Without the automatic close the window would wait for a user; the timeout turns that into a
# failure instead of a hang.
run_window() {
  if ! timeout 60 wine "${copy[0]}/pixanote.exe" -onefolder "$(winepath -w "$work/samples/textures")"; then
    fail "pixanote.exe did not close by itself"
  fi
}
run_window
described=$(find "$work/samples/textures" -maxdepth 1 -name '*.texture.txt' | wc -l)
[ "$described" -gt 0 ] || fail "no descriptor was written"
[ -z "$(find "$work/samples/textures" -mindepth 2 -name '*.texture.txt')" ] ||
  fail "-onefolder went into sub-folders"
[ ! -f "$work/samples/textures/glass-pane.texture.txt" ] || fail "a PNG was described with the kind off"
settings=${copy[0]}/pixanote.ini
grep -q '^\[Position\]' "$settings" || fail "the settings were not written beside the program"
! grep -q 'DoPNGs' "$settings" || fail "the settings name DoPNGs, which was never turned on"

# The kind never touched: the file stays byte for byte as it was.
cp "$settings" "$work/never.ini"
run_window
cmp "$work/never.ini" "$settings" || fail "a run changed the settings that never name DoPNGs"

# The kind turned on in the file: the PNG is described, and the file keeps it on.
sed -i 's/^\[Options\]\r$/&\nDoPNGs=1\r/' "$settings"
grep -q $'^DoPNGs=1\r$' "$settings" || fail "DoPNGs=1 could not be put in the settings"
run_window
grep -qx 'AlphaHint=semitransparent' <(tr -d '\r' <"$work/samples/textures/glass-pane.texture.txt") ||
  fail "the PNG was not described with DoPNGs on"
grep -q $'^DoPNGs=1\r$' "$settings" || fail "the settings lost DoPNGs=1"
echo "windows-window-check: the zip is complete; the unattended window wrote $described descriptors and its settings, and closed;" \
  "its settings stayed as they were with the PNG kind never touched, and kept it on"
