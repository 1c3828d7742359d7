#!/usr/bin/env bash
# Checks pixanote-cli.exe against the Linux pixanote-cli on the sample textures: each scans its
# own copy of samples/ with every sub-folder (the default options, so every kind, replacing
# descriptors). The descriptors must be byte for byte the same, and the logs the same once the
# copies' own folders are taken off and "\" is read as "/". Then each program checks its own
# copy with --check: the same findings (the samples hold a TGA that is refused), the same
# status.
# Needs build/default and build/windows; run it inside scripts/with-wine.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

linux_cli=build/default/app/cli/pixanote-cli
windows_cli=build/windows/app/cli/pixanote-cli.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp -r samples "$work/linux"
cp -r samples "$work/windows"
"$linux_cli" -subfolders "$work/linux/textures" >"$work/linux.log"
windows_folder=$(winepath -w "$work/windows/textures")
wine "$windows_cli" -subfolders "$windows_folder" >"$work/windows.log"

# Every output line starts with the scanned folder (or is a message naming no folder): each
# program's lines with the folder as "<folder>" and "/" as the separator. Wine lists a folder in
# the host's order, where Windows would keep NTFS's and Linux sorts the same way, so the lines
# are compared as sets.
linux_lines() { sed "s|^$work/linux/textures/|<folder>/|" "$1" | sort; }
windows_lines() {
  tr -d '\r' <"$1" | PREFIX="$windows_folder\\" awk '
    index($0, ENVIRON["PREFIX"]) == 1 { $0 = "<folder>\\" substr($0, length(ENVIRON["PREFIX"]) + 1) }
    { print }' | tr '\\' '/' | sort
}
linux_lines "$work/linux.log" >"$work/linux.lines"
windows_lines "$work/windows.log" >"$work/windows.lines"

status=0
if ! diff -u "$work/linux.lines" "$work/windows.lines"; then
  echo "windows-cli-check: the logs differ" >&2
  status=1
fi
if ! diff -r "$work/linux" "$work/windows"; then
  echo "windows-cli-check: the descriptors differ" >&2
  status=1
fi
# The check, on the described copies.
check_status=0
"$linux_cli" --check -subfolders "$work/linux/textures" >"$work/linux.check" \
  2>"$work/linux.summary" || check_status=$?
windows_status=0
wine "$windows_cli" --check -subfolders "$windows_folder" >"$work/windows.check" \
  2>"$work/windows.summary" || windows_status=$?
linux_lines "$work/linux.check" >"$work/linux.check.lines"
windows_lines "$work/windows.check" >"$work/windows.check.lines"
if [ "$check_status" -ne "$windows_status" ] ||
  ! diff -u "$work/linux.check.lines" "$work/windows.check.lines" ||
  ! diff -u "$work/linux.summary" <(tr -d '\r' <"$work/windows.summary"); then
  echo "windows-cli-check: the checks differ (status $check_status on Linux, $windows_status here)" >&2
  status=1
fi

descriptors=$(find "$work/windows" -name '*.texture.txt' | wc -l)
if [ "$descriptors" -eq 0 ]; then
  echo "windows-cli-check: no descriptor was written" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "windows-cli-check: $descriptors descriptors, $(wc -l <"$work/linux.lines") log lines and the check's $(wc -l <"$work/linux.check.lines") findings alike"
exit "$status"
