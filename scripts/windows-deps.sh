#!/usr/bin/env bash
# Builds, once, the libraries the Windows programs link, into build/windows-deps/ (include/,
# lib/ and GoogleTest's CMake package files), with the MinGW-w64 toolchain:
#   - libjpeg, static, with its SIMD code (nasm), from Debian's libjpeg-turbo source package
#     of the same version as the installed libjpeg62-turbo;
#   - GoogleTest and GoogleMock from Debian's googletest sources in /usr/src/googletest.
# A stamp records the versions built (and this script and the toolchain file), so a rerun with
# the same ones does nothing. Fetching the source package may add a deb-src list for apt: run
# as root (or through sudo) the first time.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/.."
root=$PWD

toolchain=$root/cmake/mingw-w64-x86_64.cmake
prefix=$root/build/windows-deps
work=$root/build/windows-deps-work
stamp=$prefix/stamp
gtest_src=/usr/src/googletest

say() { printf 'windows-deps: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

jpeg_version=$(dpkg-query -W -f='${source:Version}' libjpeg62-turbo 2>/dev/null) ||
  die "libjpeg62-turbo is not installed (scripts/setup.sh installs it)"
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null) ||
  die "googletest is not installed (scripts/setup.sh installs it)"
[ -f "$gtest_src/CMakeLists.txt" ] || die "$gtest_src/CMakeLists.txt is missing"

wanted=$(printf 'libjpeg-turbo %s\ngoogletest %s\n' "$jpeg_version" "$gtest_version"
  sha256sum "$self" "$toolchain" | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  say "up to date in $prefix"
  exit 0
fi

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# apt-get source needs deb-src entries. Ours copy every enabled deb stanza of the machine's
# Debian sources (same URIs, suites, components and keyring) with Types: deb-src.
deb_src_list=/etc/apt/sources.list.d/pixanote-deb-src.sources
add_deb_src() {
  local debian=/etc/apt/sources.list.d/debian.sources
  [ -f "$debian" ] || die "$debian is missing: add deb-src entries for apt by hand"
  grep -q '^Types:.*deb-src' "$debian" && return
  awk 'BEGIN { RS = ""; FS = "\n" }
    {
      text = ""; deb = 0; enabled = 1
      for (i = 1; i <= NF; i++) {
        line = $i
        if (line ~ /^Types:/) {
          n = split(substr(line, 7), types, /[ \t]+/)
          for (j = 1; j <= n; j++) if (types[j] == "deb") deb = 1
          line = "Types: deb-src"
        }
        if (line ~ /^Enabled:[ \t]*no/) enabled = 0
        text = text line "\n"
      }
      if (deb && enabled) printf "%s\n", text
    }' "$debian" >"$work/deb-src.sources"
  [ -s "$work/deb-src.sources" ] || die "no enabled deb stanza in $debian"
  "${sudo[@]}" install -m 644 "$work/deb-src.sources" "$deb_src_list"
  say "added $deb_src_list"
}

# Into $work/jpeg-src, with patches applied. The first try needs no root; on a machine without
# deb-src entries (or with stale lists) they are added and the lists updated once.
fetch_jpeg_source() {
  local wanted=libjpeg-turbo=$jpeg_version
  mkdir -p "$work/jpeg-src"
  (cd "$work/jpeg-src" && apt-get source -q "$wanted" 2>/dev/null) && return
  [ -f "$deb_src_list" ] || add_deb_src
  "${sudo[@]}" apt-get update -q
  rm -rf "$work/jpeg-src"
  mkdir -p "$work/jpeg-src"
  (cd "$work/jpeg-src" && apt-get source -q "$wanted") || die "apt-get source $wanted failed"
}

# libjpeg alone: tools, TurboJPEG and the shared library are never built.
build_jpeg() {
  local src
  fetch_jpeg_source
  src=$(find "$work/jpeg-src" -mindepth 1 -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -n 1)
  [ -n "$src" ] || die "apt-get source left no libjpeg-turbo folder in $work/jpeg-src"
  cmake -S "$src" -B "$work/jpeg-build" -G Ninja --fresh \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm >"$work/jpeg-configure.log" ||
    { cat "$work/jpeg-configure.log" >&2; die "libjpeg-turbo did not configure"; }
  cmake --build "$work/jpeg-build" --target jpeg-static
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$work/jpeg-build/jconfig.h" \
    "$prefix/include/"
  install -m 644 "$work/jpeg-build/libjpeg.a" "$prefix/lib/"
}

build_gtest() {
  cmake -S "$gtest_src" -B "$work/gtest-build" -G Ninja --fresh \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -DBUILD_SHARED_LIBS=OFF >"$work/gtest-configure.log" ||
    { cat "$work/gtest-configure.log" >&2; die "googletest did not configure"; }
  cmake --build "$work/gtest-build"
  cmake --install "$work/gtest-build" >/dev/null
}

say "building libjpeg-turbo $jpeg_version and googletest $gtest_version for Windows"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
build_jpeg
build_gtest
printf '%s\n' "$wanted" >"$stamp"
rm -rf "$work"
say "done: $prefix"
