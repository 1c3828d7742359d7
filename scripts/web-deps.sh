#!/usr/bin/env bash
# Builds, once, the libraries the browser edition links, into build/web-deps/ (include/, lib/),
# with Debian's Emscripten and its CMake toolchain file, from Debian's source packages of the
# installed versions, as scripts/windows-deps.sh does for Windows:
#   - libjpeg, static, without SIMD code (none for WebAssembly) or TurboJPEG, from the
#     libjpeg-turbo source package of the installed libjpeg62-turbo's version;
#   - zlib, static, from the zlib source package of the installed zlib1g's version;
#   - libspng, static, with that zlib, from the libspng source package of the installed
#     libspng-dev's version;
#   - minizip's writing half (zip.c, ioapi.c: the page's zip of descriptors), static, from the
#     same zlib source, where Debian's libminizip comes from.
# Their copyright files go to share/doc/NAME/copyright, for the pages that carry the libraries.
# A stamp records the versions built (and Emscripten's, this script and
# scripts/deb-sources.sh, which fetches the sources), so a rerun with the same ones does
# nothing. Fetching the source packages may add a deb-src list for apt: run as root (or through
# sudo) the first time. When the archive does not serve the source of the installed version,
# the newest earlier source with the same upstream version is built instead, with a warning;
# remove build/web-deps to try the installed version again.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
cd "$(dirname "$0")/.."
root=$PWD
# Debian's em++ runs its JavaScript tools with Debian's node modules (acorn); a node installed
# from elsewhere does not look for them there.
export NODE_PATH=/usr/share/nodejs

source "$root/scripts/deb-sources.sh" web-deps "$root/build/web-deps"
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# The configurations run small test programs (Emscripten's check of type sizes) under node.
# Emscripten 3.1.6's loader fetches the .wasm file beside a program with node's fetch, which
# takes no plain path: without fetch it reads the file.
node=(-DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch")

emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null) ||
  die "emscripten is not installed (scripts/setup.sh web installs it)"
[ -f "$toolchain" ] || die "$toolchain is missing"
jpeg_version=$(installed_source_version libjpeg62-turbo "(scripts/setup.sh web installs it)")
zlib_version=$(installed_source_version zlib1g)
spng_version=$(installed_source_version libspng-dev "(scripts/setup.sh web installs it)")

wanted=$(printf 'emscripten %s\nlibjpeg-turbo %s\nzlib %s\nlibspng %s\n' "$emscripten_version" \
  "$jpeg_version" "$zlib_version" "$spng_version"
  sha256sum "$self" "$deb_sources" | cut -d' ' -f1)
stamp_matches "$wanted" && exit 0

# libjpeg in portable C: there is no SIMD code for WebAssembly.
build_jpeg() {
  build_libjpeg "${node[@]}" -DWITH_SIMD=OFF
}

# The static zlib alone, with the zconf.h its configuration wrote. Debian's zlib source has no
# win32/ folder, which zlib's CMake file names for the shared library on every system but
# MinGW, so it is built with zlib's own configure script, as Debian builds it, through
# Emscripten's wrappers.
build_zlib() {
  fetch_source zlib "$zlib_version" zlib1g
  mkdir -p "$work/zlib-build"
  (cd "$work/zlib-build" && emconfigure "$src/configure" --static >"$work/zlib-configure.log" 2>&1) ||
    { cat "$work/zlib-configure.log" >&2; die "zlib did not configure"; }
  emmake make -C "$work/zlib-build" -j "$(nproc)" libz.a
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$src/zlib.h" "$work/zlib-build/zconf.h" "$prefix/include/"
  install -m 644 "$work/zlib-build/libz.a" "$prefix/lib/"
  install_copyright zlib
  build_minizip
}

# minizip's zip writer, over that zlib: zip.c and its file functions (ioapi.c), without
# encryption or 64-bit file calls (Emscripten's file offsets are 64-bit already).
build_minizip() {
  local minizip=$src/contrib/minizip object
  mkdir -p "$work/minizip-build"
  for object in zip ioapi; do
    emcc -O2 -DNOCRYPT -DIOAPI_NO_64 -I"$prefix/include" -c "$minizip/$object.c" \
      -o "$work/minizip-build/$object.o"
  done
  emar rcs "$work/minizip-build/libminizip.a" "$work/minizip-build/zip.o" \
    "$work/minizip-build/ioapi.o"
  install -d "$prefix/include/minizip"
  install -m 644 "$minizip/zip.h" "$minizip/ioapi.h" "$prefix/include/minizip/"
  install -m 644 "$work/minizip-build/libminizip.a" "$prefix/lib/"
}

# The static libspng alone, over the zlib above, in portable C (its SIMD code is for x86 and
# Arm): no examples or tests. As for Windows, SPNG_SHARED stays on for the configuration, and
# only spng_static is built.
build_spng() {
  fetch_source libspng "$spng_version" libspng-dev
  configure_source libspng "$src" "${node[@]}" -DSPNG_STATIC=ON -DENABLE_OPT=OFF -DBUILD_EXAMPLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
  cmake --build "$work/libspng-build" --target spng_static
  install -m 644 "$src/spng/spng.h" "$prefix/include/"
  install -m 644 "$work/libspng-build/libspng_static.a" "$prefix/lib/"
  install_copyright libspng
}

say "building libjpeg-turbo $jpeg_version, zlib $zlib_version and libspng $spng_version with" \
  "emscripten $emscripten_version"
start_build
build_jpeg
build_zlib
build_spng
finish_build "$wanted"
