#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing Pixanote needs. Does nothing when
# all of it is already present. Run as root (or through sudo).
#
#   bash scripts/setup.sh        everything: the window, the tests, the sanitizers and fuzzers,
#                                the benchmark, the Windows cross build and its tests under Wine,
#                                the browser edition and its tests, the packages
#                                (scripts/test.sh runs this)
#   bash scripts/setup.sh cli    only what the cli preset needs to build pixanote-cli: a C++
#                                compiler, CMake, Ninja, libjpeg, libspng and stb_image
#                                (scripts/run.sh)
#   bash scripts/setup.sh web    only what the browser edition and its tests need: Emscripten,
#                                CMake, Ninja, the tools and libraries scripts/web-deps.sh
#                                builds from, stb_image, node, Chromium, Selenium and Pillow
set -euo pipefail

# What configuring with the cli preset and building pixanote-cli needs, and no more.
cli_packages=(
  build-essential cmake ninja-build
  libjpeg62-turbo-dev libspng-dev libstb-dev
)
# The browser edition (scripts/web-deps.sh, the web preset): Emscripten (which brings clang,
# lld, binaryen and node), CMake, Ninja, make (zlib's build) and dpkg-dev (apt-get source), the
# installed libjpeg, zlib and libspng whose Debian sources it builds, stb_image's header; for
# its tests node, to run the module, headless Chromium driven through Selenium for the page, and
# Pillow, which makes the images its check scans.
web_packages=(
  emscripten cmake ninja-build make dpkg-dev
  libjpeg62-turbo libspng-dev libstb-dev
  nodejs chromium chromium-driver python3-selenium python3-pil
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
  "${web_packages[@]}"
)

case "${1:-all}" in
  all) packages=("${all_packages[@]}") ;;
  cli) packages=("${cli_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  *)
    echo "usage: bash scripts/setup.sh [cli|web]" >&2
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
