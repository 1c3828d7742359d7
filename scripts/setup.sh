#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing Pixanote needs. Does nothing when
# all of it is already present. Run as root (or through sudo).
#
#   bash scripts/setup.sh        everything: the window, the tests, the sanitizers and fuzzers,
#                                the benchmark, the Windows cross build and its tests under Wine,
#                                the packages (scripts/test.sh runs this)
#   bash scripts/setup.sh cli    only what the cli preset needs to build pixanote-cli: a C++
#                                compiler, CMake, Ninja, libjpeg, libspng and stb_image
#                                (scripts/run.sh)
set -euo pipefail

# What configuring with the cli preset and building pixanote-cli needs, and no more.
cli_packages=(
  build-essential cmake ninja-build
  libjpeg62-turbo-dev libspng-dev libstb-dev
)
# Everything else: the Qt window, the tests, clang for the sanitizers and fuzzers, the
# benchmark, the Windows cross build with Wine, its installer and manual, the packages' checks.
all_packages=(
  "${cli_packages[@]}"
  g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev
  clang clang-format libclang-rt-14-dev
  libbenchmark-dev
  xvfb xauth
  appstream
  g++-mingw-w64-x86-64-posix nasm dpkg-dev googletest wine wine64
  nsis unzip icoutils imagemagick xdotool x11-utils
  fonts-wine openbox
  fp-utils-3.2.2 libchm-bin
  python3-pil python3-jsonschema
)

case "${1:-all}" in
  all) packages=("${all_packages[@]}") ;;
  cli) packages=("${cli_packages[@]}") ;;
  *)
    echo "usage: bash scripts/setup.sh [cli]" >&2
    exit 2
    ;;
esac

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
