#!/usr/bin/env bash
# Checks a compiled help file: bash scripts/check-chm.sh build/windows/app/win32/help/Pixanote.chm
#   - it starts with the CHM header (ITSF, version 3);
#   - its system file names the table of contents and the default topic, and both are inside;
#   - every page the table of contents names is inside, and every page, style sheet and image a
#     page links to is inside too.
# The file is listed and unpacked with chmlib's tools (Debian's libchm-bin), not read by hand.
set -euo pipefail

chm=${1:?usage: bash scripts/check-chm.sh FILE.chm}
fail() { echo "check-chm: $chm: $*" >&2; exit 1; }
[ -f "$chm" ] || fail "no such file"

# "ITSF" then the version, 3, as a 32-bit little-endian number.
[ "$(head -c 8 "$chm" | od -An -tx1 | tr -d ' \n')" = 4954534603000000 ] ||
  fail "not a CHM file (no ITSF version 3 header)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
extract_chmLib "$chm" "$work/files" >/dev/null || fail "chmlib cannot unpack it"
inside() { [ -f "$work/files/$1" ]; }

# The system file holds the project's names as plain strings.
system_strings=$(strings -n 4 "$work/files/#SYSTEM" 2>/dev/null || true)
toc=$(grep -m1 -o '^[^/]*\.hhc$' <<<"$system_strings" || true)
[ -n "$toc" ] || fail "its system file names no table of contents"
inside "$toc" || fail "the table of contents $toc is missing"
grep -qx 'index.html' <<<"$system_strings" || fail "its system file names no default topic index.html"

mapfile -t pages < <(grep -o '<param name="Local" value="[^"]*"' "$work/files/$toc" |
  sed 's/.*value="\([^"]*\)"/\1/' | sort -u)
[ ${#pages[@]} -gt 0 ] || fail "the table of contents names no page"
for page in "${pages[@]}"; do
  inside "$page" || fail "the table of contents names $page, which is missing"
done

count=0
for page in "$work"/files/*.html; do
  name=${page##*/}
  grep -qx "$name" < <(printf '%s\n' "${pages[@]}") || fail "$name is not in the table of contents"
  while read -r target; do
    target=${target%%#*}
    [ -z "$target" ] && continue
    case "$target" in *:*) continue ;; esac  # another scheme: not ours to check
    inside "$target" || fail "$name links to $target, which is missing"
    count=$((count + 1))
  done < <(grep -o -E '(href|src)="[^"]*"' "$page" | sed -E 's/^(href|src)="([^"]*)"$/\2/')
done
echo "check-chm: $chm: ${#pages[@]} pages, $count links, all inside"
