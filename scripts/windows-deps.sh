#!/usr/bin/env bash
# Builds, once, the libraries the Windows programs link, into build/windows-deps/ (include/,
# lib/ and GoogleTest's CMake package files), with the MinGW-w64 toolchain:
#   - libjpeg, static, with its SIMD code (nasm), from Debian's libjpeg-turbo source package
#     of the same version as the installed libjpeg62-turbo;
#   - zlib, static, from Debian's zlib source package of the installed zlib1g's version;
#   - libspng, static, with that zlib, from Debian's libspng source package of the installed
#     libspng-dev's version;
#   - GoogleTest and GoogleMock from Debian's googletest sources in /usr/src/googletest.
# Each source package comes with its Debian patches applied. The copyright files of the three
# libraries the programs carry go to share/doc/NAME/copyright, for the Windows packages'
# LICENSE.txt (packaging/windows.cmake). A stamp records the versions built (and this script,
# scripts/deb-sources.sh, which fetches the sources, and the toolchain file), so a rerun with the
# same ones does nothing. Fetching the source packages may add a deb-src list for apt: run as
# root (or through sudo) the first time. When the archive does not serve the source of the
# installed version, the newest earlier source with the same upstream version is built instead,
# with a warning (scripts/deb-sources.sh); remove build/windows-deps to try the installed version
# again.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/.."
root=$PWD

source "$root/scripts/deb-sources.sh" windows-deps "$root/build/windows-deps"
toolchain=$root/cmake/mingw-w64-x86_64.cmake
gtest_src=/usr/src/googletest

jpeg_version=$(installed_source_version libjpeg62-turbo "(scripts/setup.sh installs it)")
zlib_version=$(installed_source_version zlib1g)
spng_version=$(installed_source_version libspng-dev "(scripts/setup.sh installs it)")
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null) ||
  die "googletest is not installed (scripts/setup.sh installs it)"
[ -f "$gtest_src/CMakeLists.txt" ] || die "$gtest_src/CMakeLists.txt is missing"

wanted=$(printf 'libjpeg-turbo %s\nzlib %s\nlibspng %s\ngoogletest %s\n' "$jpeg_version" \
  "$zlib_version" "$spng_version" "$gtest_version"
  sha256sum "$self" "$toolchain" "$deb_sources" | cut -d' ' -f1)
stamp_matches "$wanted" && exit 0

# libjpeg with its SIMD code (nasm).
build_jpeg() {
  build_libjpeg -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}

# The static zlib alone (zlib's CMake names it libzlibstatic.a for Windows; installed as
# libz.a), with the zconf.h its configuration wrote; no DLL, example or minigzip.
build_zlib() {
  fetch_source zlib "$zlib_version" zlib1g
  configure_source zlib "$src"
  cmake --build "$work/zlib-build" --target zlibstatic
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$src/zlib.h" "$work/zlib-build/zconf.h" "$prefix/include/"
  install -m 644 "$work/zlib-build/libzlibstatic.a" "$prefix/lib/libz.a"
  install_copyright zlib
}

# The static libspng alone, over the zlib above: no shared library, examples or tests. Its
# CMake file names the shared target while setting up the static one, so SPNG_SHARED stays on
# for the configuration, and only spng_static is built.
build_spng() {
  fetch_source libspng "$spng_version" libspng-dev
  configure_source libspng "$src" -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
  cmake --build "$work/libspng-build" --target spng_static
  install -m 644 "$src/spng/spng.h" "$prefix/include/"
  install -m 644 "$work/libspng-build/libspng_static.a" "$prefix/lib/"
  install_copyright libspng
}

build_gtest() {
  configure_source googletest "$gtest_src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -DBUILD_SHARED_LIBS=OFF
  cmake --build "$work/googletest-build"
  cmake --install "$work/googletest-build" >/dev/null
}

say "building libjpeg-turbo $jpeg_version, zlib $zlib_version, libspng $spng_version and" \
  "googletest $gtest_version for Windows"
start_build
build_jpeg
build_zlib
build_spng
build_gtest
finish_build "$wanted"
