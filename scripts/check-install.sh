#!/usr/bin/env bash
# Builds the Debian package the way it is shipped (Release, settings in ~/.config/pixanote/),
# installs it with apt-get and checks the installed copy: the desktop entry, the icon, the
# AppStream metainfo (validated with appstreamcli, which setup.sh installs), the manual page,
# pixanote-cli over a copy of the samples, and the window started headless and closed, writing
# its settings under $HOME/.config. Run as root (or with sudo available); safe to run again,
# the package is reinstalled each time.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "check-install: FAILED: $*" >&2
  exit 1
}
step() { echo "== $*"; }

# What building needs, then what packaging needs (cpack works out the dependencies with file
# and dpkg-shlibdeps) and what checking the installed copy needs.
bash scripts/setup.sh
missing=()
for p in desktop-file-utils man-db dpkg-dev file; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
    missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "check-install: installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=build/package
step "build $build (Release, PIXANOTE_USER_SETTINGS=ON)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DPIXANOTE_GUI=ON -DPIXANOTE_USER_SETTINGS=ON >/dev/null
nice cmake --build "$build" -j2

step "cpack -G DEB"
rm -f "$build"/pixanote_*.deb
(cd "$build" && nice cpack -G DEB >/dev/null)
debs=("$build"/pixanote_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one pixanote_*.deb in $build"
deb=${debs[0]}
echo "$deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

step "apt-get install ./$deb"
"${sudo[@]}" apt-get install -y -q --reinstall "./$deb"
[ "$(dpkg-query -W -f='${Version}' pixanote)" = "$(dpkg-deb --field "$deb" Version)" ] ||
  fail "the installed version is not the one just built"

step "installed files"
metainfo=/usr/share/metainfo/org.example.pixanote.metainfo.xml
for f in /usr/bin/pixanote /usr/bin/pixanote-cli /usr/share/applications/pixanote.desktop \
  /usr/share/icons/hicolor/48x48/apps/pixanote.png /usr/share/doc/pixanote/copyright \
  /usr/share/doc/pixanote/check-format.schema.json \
  /usr/share/pixanote/help/index.html /usr/share/pixanote/help/main-window.png "$metainfo"; do
  [ -f "$f" ] || fail "$f is missing"
done
desktop-file-validate /usr/share/applications/pixanote.desktop ||
  fail "desktop-file-validate refused the desktop entry"
# File managers offer Pixanote under Open With for what the entry declares: folders and images.
grep -qx 'MimeType=inode/directory;image/bmp;image/jpeg;image/x-tga;image/png;' \
  /usr/share/applications/pixanote.desktop || fail "the desktop entry declares no folders and images"
echo "desktop entry valid"
# Offline: the screenshots' addresses are not fetched.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate refused $metainfo"

step "man -w pixanote-cli"
if page=$(man -w pixanote-cli 2>/dev/null); then
  echo "$page"
  MANPAGER=cat MANWIDTH=80 man pixanote-cli 2>/dev/null | grep -q '^EXIT STATUS' ||
    fail "man pixanote-cli does not show the page"
elif grep -qs 'path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/*; then
  # Minimal (container) images tell dpkg to drop manual pages on install.
  echo "check-install: this system's dpkg drops manual pages" \
    "($(grep -ls 'path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/* | tr '\n' ' '));" \
    "checking the package instead" >&2
  dpkg-deb --contents "$deb" | grep -q ' ./usr/share/man/man1/pixanote-cli\.1\.gz$' ||
    fail "the package holds no manual page"
else
  fail "man cannot find pixanote-cli"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R samples/textures "$work/"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
# The installed programs see a fresh user: no settings yet, none of the machine's own.
run_as_fresh_user() {
  env -u XDG_CONFIG_HOME HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$@"
}

step "/usr/bin/pixanote-cli --version"
version=$(run_as_fresh_user /usr/bin/pixanote-cli --version) || fail "--version failed"
echo "$version"
[ "$version" = "pixanote-cli $(dpkg-deb --field "$deb" Version)" ] ||
  fail "--version does not print the package's version"

step "/usr/bin/pixanote-cli -subfolders $work/textures"
status=0
run_as_fresh_user /usr/bin/pixanote-cli -subfolders "$work/textures" || status=$?
[ "$status" -eq 0 ] || fail "pixanote-cli exited with status $status"
descriptors=$(find "$work/textures" -name '*.texture.txt' | wc -l)
[ "$descriptors" -gt 0 ] || fail "pixanote-cli wrote no descriptor"
echo "$descriptors descriptors written"
[ ! -e "$work/home/.config/pixanote" ] || fail "pixanote-cli wrote settings"

step "QT_QPA_PLATFORM=offscreen /usr/bin/pixanote $work/textures (closes itself)"
status=0
run_as_fresh_user QT_QPA_PLATFORM=offscreen timeout 20 /usr/bin/pixanote "$work/textures" ||
  status=$?
[ "$status" -eq 0 ] || fail "pixanote exited with status $status (124: it did not close)"
settings="$work/home/.config/pixanote/pixanote.ini"
[ -f "$settings" ] || fail "pixanote wrote no $settings"
head -c 7 "$settings" | grep -q '^\[MRU\]' || fail "$settings does not hold the settings"
[ ! -e /usr/bin/pixanote.ini ] || fail "pixanote wrote /usr/bin/pixanote.ini"
echo "settings written to \$HOME/.config/pixanote/pixanote.ini"

step "installed copy checked"
