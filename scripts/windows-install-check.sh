#!/usr/bin/env bash
# Checks the Windows installer (build/windows-installer, after cpack) under Wine: a silent
# install, the programs, the Start menu entry and the Apps & features entry in place, the
# installed pixanote-cli.exe scanning a copy of samples/ with the settings it finds in
# %APPDATA%\Pixanote, then a silent uninstall that takes the programs and the entry away.
# Run it inside scripts/with-wine.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/windows-package-check.sh windows-install-check \
  'build/windows-installer/pixanote-*-windows-x64-setup.exe' 'run cpack in build/windows-installer'
installer=$package

wine "$installer" /S
install_dir='C:\Program Files\Pixanote'
unix_install_dir=$(winepath -u "$install_dir")
for file in pixanote.exe pixanote-cli.exe Uninstall.exe README.md; do
  [ -f "$unix_install_dir/$file" ] || fail "$file is not in $install_dir"
done
find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Pixanote.lnk' | grep -q . ||
  fail "no Start menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | grep -q 'DisplayName.*Pixanote' ||
  fail "no entry in Apps & features"

# The installed programs keep their settings in the roaming application data. BMPs switched off
# there must be left out of a one-parameter scan, which runs with the options as loaded.
appdata=$(winepath -u "$(wine cmd /c echo '%APPDATA%' | tr -d '\r')")
mkdir -p "$appdata/Pixanote"
printf '[Options]\r\nDoBMPs=0\r\nScanSubFolders=1\r\n' >"$appdata/Pixanote/pixanote.ini"
cp -r samples "$work/samples"
wine "$install_dir\\pixanote-cli.exe" "$(winepath -w "$work/samples/textures")" >"$work/log"
described=$(find "$work/samples" -name '*.texture.txt' | wc -l)
[ "$described" -gt 0 ] || fail "the installed pixanote-cli.exe wrote no descriptor"
for image in $(find "$work/samples" -iname '*.bmp'); do
  [ ! -e "${image%????}.texture.txt" ] || fail "a BMP was described: the settings were not read"
done

# The uninstaller copies itself to the temporary folder, starts the copy and returns at once;
# the copy removes the folder, itself included, a moment later.
wine "$install_dir\\Uninstall.exe" /S
for _ in $(seq 60); do
  [ -e "$unix_install_dir" ] || break
  sleep 1
done
for file in pixanote.exe pixanote-cli.exe README.md; do
  [ ! -e "$unix_install_dir/$file" ] || fail "$file is still there after the uninstall"
done
if wine reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | grep -q 'DisplayName.*Pixanote'; then
  fail "the Apps & features entry is still there after the uninstall"
fi
echo "windows-install-check: installed, $described descriptors written with the user's settings, uninstalled"
