#!/usr/bin/env bash
# Installs, from Debian's packages, everything that building and testing Pixanote needs.
# Does nothing when all of it is already present. Run as root (or through sudo).
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libjpeg62-turbo-dev libstb-dev
  libgtest-dev libgmock-dev
  clang clang-format libclang-rt-14-dev
  libbenchmark-dev
  xvfb xauth
  appstream
  g++-mingw-w64-x86-64-posix nasm dpkg-dev googletest wine wine64
  nsis unzip icoutils imagemagick xdotool x11-utils
  fonts-wine openbox
  fp-utils-3.2.2 libchm-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
