#!/usr/bin/env bash
# Checks the Windows installer (build/windows-installer, after cpack) under Wine: the wizard's
# branding line and its licence page's text, read from the installer itself; a silent install,
# repeated over itself, the programs, the Start menu entry and every value of the Apps & features
# entry in place, the installed pixanote-cli.exe scanning a copy of samples/ with the settings it
# finds in %APPDATA%\Pixanote, the Explorer context menu's keys and command lines, the command of
# a folder's background run as Explorer runs it on a drive's root and on a folder, then a silent
# uninstall, run as the entry's QuietUninstallString says, that takes the programs, the entry,
# the context menu's keys and HKLM\Software\Pixanote away and leaves the user's settings file
# alone. Run it inside scripts/with-wine.sh --display: the context menu's command starts the
# window.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/windows-package-lib.sh windows-install-check \
  'build/windows-installer/pixanote-*-windows-x64-setup.exe' 'run cpack in build/windows-installer'
installer=$package

# Every string of the installer's header (the wizard's texts, the licence page's among them),
# each ended by a NUL. The header is the first block after NSIS's first header: LZMA without its
# size when its length's top bit is set, stored as it is otherwise; strings in UTF-16LE.
installer_strings() {
  python3 - "$installer" <<'PYTHON'
import lzma, struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(b"\xef\xbe\xad\xdeNullsoftInst") - 4
if at < 0:
    sys.exit("no NSIS header")
header_length = struct.unpack_from("<I", data, at + 20)[0]
block_length = struct.unpack_from("<I", data, at + 28)[0]
block = data[at + 32:at + 32 + (block_length & 0x7FFFFFFF)]
if block_length & 0x80000000:
    alone = block[:5] + b"\xff" * 8 + block[5:]  # the .lzma form: the size left unknown
    block = lzma.LZMADecompressor(lzma.FORMAT_ALONE).decompress(alone, header_length)
for start in (0, 1):  # the string table may start at an odd offset
    end = len(block) - (len(block) - start) % 2
    for text in block[start:end].decode("utf-16-le", "replace").split("\0"):
        if len(text) > 1:
            sys.stdout.buffer.write(text.encode("utf-8", "replace") + b"\0")
PYTHON
}

# The wizard's foot shows "Pixanote <version>", never the installer tool's own name.
version=$(sed -n 's/^project(pixanote VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)
installer_strings >"$work/installer-strings"
grep -qzx "Pixanote $version" "$work/installer-strings" ||
  fail "the wizard's branding line is not 'Pixanote $version'"
! grep -qz 'Nullsoft Install System' "$work/installer-strings" ||
  fail "the wizard still shows NSIS's own branding line"

# `registry_value KEY NAME` prints the value's type and data ("REG_DWORD 0x1"), nothing when the
# key or the value is missing. NAME (Default) is the key's unnamed value.
registry_value() {
  local which=(/v "$2")
  [ "$2" = '(Default)' ] && which=(/ve)  # a key's unnamed value
  wine reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' |
    sed -n "s/^    $2    \(REG_[A-Z_]*\)    \(.*\)\$/\1 \2/p"
}
registry_key_exists() { wine reg query "$1" >/dev/null 2>&1; }
expect_value() {  # KEY NAME TYPE DATA
  local got
  got=$(registry_value "$1" "$2" || true)  # a missing key fails the query: say so below
  [ "$got" = "$3 $4" ] || fail "$2 in $1 is '${got:-missing}', not '$3 $4'"
}

# Installed twice: the second install, as a new version's would, finds the first through the
# entry's key, which holds no version, and runs its uninstaller first; one entry is left.
wine "$installer" /S
wine "$installer" /S
install_dir='C:\Program Files\Pixanote'
unix_install_dir=$(winepath -u "$install_dir")
for file in pixanote.exe pixanote-cli.exe Uninstall.exe README.txt LICENSE.txt help/Pixanote.chm; do
  [ -f "$unix_install_dir/$file" ] || fail "$file is not in $install_dir"
done
find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'Pixanote.lnk' | grep -q . ||
  fail "no Start menu entry"

# The licence page wraps its text itself: it shows the installed LICENSE.txt with each
# paragraph on one line, and paragraphs apart.
without_line_ends() {
  local text=$1
  while [[ "$text" == *[$'\r\n'] ]]; do text=${text%?}; done
  printf '%s' "$text"
}
licence=$(tr -d '\r' <"$unix_install_dir/LICENSE.txt" |
  awk 'BEGIN { RS = "" } { gsub(/[ \t]*\n[ \t]*/, " "); printf "%s%s", (NR > 1 ? "\r\n\r\n" : ""), $0 }')
# The text, after the one character that tells the page how to read it (0x11: plain UTF-16).
shown=$(grep -zF -- "$(head -n 1 "$unix_install_dir/LICENSE.txt" | tr -d '\r')" "$work/installer-strings" |
  head -z -n 1 | tr -d '\0')
[ -n "$shown" ] || fail "the installer holds no licence text"
shown=${shown#$'\021'}
[ "$(without_line_ends "$shown")" = "$licence" ] ||
  fail "the licence page's text is not LICENSE.txt with each paragraph on one line:" \
    "$(printf '%q' "$shown")"

# The Apps & features entry, value by value, with the types that Windows reads.
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
entry="$uninstall_root\Pixanote"
vendor_key='HKLM\Software\Pixanote'
entries=$(wine reg query "$uninstall_root" /s 2>/dev/null | tr -d '\r' | grep -c 'DisplayName.*Pixanote' || true)
[ "$entries" -eq 1 ] || fail "$entries Apps & features entries for Pixanote after installing twice"
expect_value "$entry" DisplayName REG_SZ Pixanote
expect_value "$entry" UninstallString REG_SZ "\"$install_dir\\Uninstall.exe\""
expect_value "$entry" QuietUninstallString REG_SZ "\"$install_dir\\Uninstall.exe\" /S"
expect_value "$entry" InstallLocation REG_SZ "$install_dir"
expect_value "$entry" DisplayIcon REG_SZ "$install_dir\\pixanote.exe"
expect_value "$entry" NoModify REG_DWORD 0x1
expect_value "$entry" NoRepair REG_DWORD 0x1
# EstimatedSize is in KiB: the installed files' sizes added up, within 2% of our own sum (the
# two round differently; a size in bytes or in MiB would be a thousand times off).
size=$(registry_value "$entry" EstimatedSize)
[[ "$size" == "REG_DWORD 0x"* ]] || fail "EstimatedSize is '${size:-missing}', not a REG_DWORD"
estimated_kib=$((${size#REG_DWORD }))
installed_kib=$(find "$unix_install_dir" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
[ $((estimated_kib * 50)) -ge $((installed_kib * 49)) ] &&
  [ $((estimated_kib * 50)) -le $((installed_kib * 51)) ] ||
  fail "EstimatedSize is $estimated_kib KiB, the installed files hold $installed_kib KiB"
registry_key_exists "$vendor_key" || fail "no $vendor_key after the install"

# The Explorer context menu: one entry on folders, on a folder's background and on each image
# kind, running the installed window with the item, quoted, as its one parameter.
classes='HKLM\Software\Classes'
menu_keys=(Directory 'Directory\Background' 'SystemFileAssociations\.bmp'
  'SystemFileAssociations\.jpg' 'SystemFileAssociations\.png' 'SystemFileAssociations\.tga')
for key in "${menu_keys[@]}"; do
  item='%1'
  [ "$key" = 'Directory\Background' ] && item='%V'
  expect_value "$classes\\$key\shell\Pixanote" '(Default)' REG_SZ \
    'Write texture descriptors with Pixanote'
  expect_value "$classes\\$key\shell\Pixanote" Icon REG_SZ "$install_dir\pixanote.exe"
  expect_value "$classes\\$key\shell\Pixanote\command" '(Default)' REG_SZ \
    "\"$install_dir\pixanote.exe\" \"$item\""
done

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

# The command of a folder's background, read back as installed and run as Explorer runs it: %V
# replaced by the folder being viewed, the whole line handed to the system as it stands (cmd
# passes a line on unsplit). On a drive's root Explorer gives "Q:\", whose backslash stands
# before the closing quote; the window must scan the root all the same (with the settings
# above: no BMPs, sub-folders too), and a folder with a blank in its name as before. A message
# box ("File or Folder Not Found") would keep the window open: the timeout fails the check.
background=$(registry_value "$classes\Directory\Background\shell\Pixanote\command" '(Default)')
background=${background#REG_SZ }
mkdir "$work/drive root" "$work/a folder"
ln -s "$work/drive root" "$WINEPREFIX/dosdevices/q:"
for viewed in 'Q:\' "$(winepath -w "$work/a folder")"; do
  unix_viewed=$(winepath -u "$viewed")
  cp -r samples/textures/. "$unix_viewed"
  printf '@%s\r\n' "${background//"%V"/"$viewed"}" >"$work/background.cmd"
  timeout 60 wine cmd /c "$(winepath -w "$work/background.cmd")" >/dev/null 2>&1 ||
    fail "the background's command on $viewed did not end by itself: $(cat "$work/background.cmd")"
  for descriptor in ballast.texture.txt brick.texture.txt signals/glass.texture.txt; do
    [ -f "$unix_viewed/$descriptor" ] ||
      fail "the background's command on $viewed wrote no $descriptor"
  done
  [ ! -e "$unix_viewed/Sleepers.texture.txt" ] ||
    fail "the background's command on $viewed described a BMP: the settings were not read"
done

cp "$appdata/Pixanote/pixanote.ini" "$work/settings-before.ini"

# The uninstall as the entry's QuietUninstallString runs it (checked above to be exactly this).
# The uninstaller copies itself to the temporary folder, starts the copy and returns at once;
# the copy removes the folder, itself included, and the registry entries a moment later.
wine "$install_dir\\Uninstall.exe" /S
for _ in $(seq 60); do
  if [ ! -e "$unix_install_dir" ] && ! registry_key_exists "$entry" &&
    ! registry_key_exists "$vendor_key"; then
    break
  fi
  sleep 1
done
for file in pixanote.exe pixanote-cli.exe Uninstall.exe README.txt LICENSE.txt help/Pixanote.chm; do
  [ ! -e "$unix_install_dir/$file" ] || fail "$file is still there after the uninstall"
done
[ ! -e "$unix_install_dir" ] || fail "$install_dir is still there after the uninstall"
! registry_key_exists "$entry" || fail "$entry is still there after the uninstall"
if wine reg query "$uninstall_root" /s 2>/dev/null | tr -d '\r' | grep -q 'DisplayName.*Pixanote'; then
  fail "an Apps & features entry for Pixanote is still there after the uninstall"
fi
! registry_key_exists "$vendor_key" || fail "$vendor_key is still there after the uninstall"
for key in "${menu_keys[@]}"; do
  ! registry_key_exists "$classes\\$key\shell\Pixanote" ||
    fail "the context menu entry of $key is still there after the uninstall"
done
[ -f "$appdata/Pixanote/pixanote.ini" ] || fail "the uninstall removed the user's pixanote.ini"
cmp -s "$appdata/Pixanote/pixanote.ini" "$work/settings-before.ini" ||
  fail "the uninstall changed the user's pixanote.ini"
echo "windows-install-check: 'Pixanote $version' at the wizard's foot, the licence in paragraphs;" \
  "installed with a complete Apps & features entry ($estimated_kib KiB)," \
  "$described descriptors written with the user's settings, the background's command run on Q:\\" \
  "and on a folder, uninstalled with the settings kept"
