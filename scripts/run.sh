#!/usr/bin/env bash
# Builds pixanote-cli and runs it over a copy of the bundled sample textures, then shows the
# descriptors it wrote. Installs first only what building pixanote-cli needs and is missing
# (`setup.sh cli`), and builds with the cli preset (no window, no tests) into build/cli.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh cli
cmake --preset cli >/dev/null
cmake --build --preset cli

work=build/sample-run
rm -rf "$work"
mkdir -p "$work"
cp -R samples/textures "$work/"

echo "== pixanote-cli -subfolders $work/textures"
status=0
build/cli/app/cli/pixanote-cli -subfolders "$work/textures" || status=$?
echo "== exit status $status; descriptors written:"
find "$work/textures" -name '*.texture.txt' | sort | while read -r descriptor; do
  echo "-- $descriptor"
  tr -d '\r' <"$descriptor"
done
exit "$status"
