#!/usr/bin/env bash
# Builds, once, the libraries the Windows programs link, into build/windows-deps/ (include/,
# lib/ and GoogleTest's CMake package files), with the MinGW-w64 toolchain:
#   - libjpeg, static, with its SIMD code (nasm), from Debian's libjpeg-turbo source package
#     of the same version as the installed libjpeg62-turbo;
#   - zlib, static, from Debian's zlib source package of the installed zlib1g's version;
#   - libspng, static, with that zlib, from Debian's libspng source package of the installed
#     libspng-dev's version;
#   - GoogleTest and GoogleMock from Debian's googletest sources in /usr/src/googletest.
# Each source package comes with its Debian patches applied (apt-get source applies them). The
# copyright files of the three libraries the programs carry go to share/doc/NAME/copyright,
# for the Windows packages' LICENSE.txt (packaging/windows.cmake).
# A stamp records the versions built (and this script and the toolchain file), so a rerun with
# the same ones does nothing. Fetching the source packages may add a deb-src list for apt: run
# as root (or through sudo) the first time.
#
# When the archive does not serve the source of the installed version (a security update whose
# source the mirror lacks), the newest earlier source apt can fetch with the same upstream
# version is built instead: the script says so, lists the Debian changes the build lacks, and
# the stamp records it. Remove build/windows-deps to try the installed version again.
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
zlib_version=$(dpkg-query -W -f='${source:Version}' zlib1g 2>/dev/null) ||
  die "zlib1g is not installed"
spng_version=$(dpkg-query -W -f='${source:Version}' libspng-dev 2>/dev/null) ||
  die "libspng-dev is not installed (scripts/setup.sh installs it)"
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null) ||
  die "googletest is not installed (scripts/setup.sh installs it)"
[ -f "$gtest_src/CMakeLists.txt" ] || die "$gtest_src/CMakeLists.txt is missing"

wanted=$(printf 'libjpeg-turbo %s\nzlib %s\nlibspng %s\ngoogletest %s\n' "$jpeg_version" \
  "$zlib_version" "$spng_version" "$gtest_version"
  sha256sum "$self" "$toolchain" | cut -d' ' -f1)
# A build from another version of a source package adds a line "built PACKAGE VERSION" for it.
if [ -f "$stamp" ] && [ "$(grep -v '^built ' "$stamp")" = "$wanted" ]; then
  grep '^built ' "$stamp" | while read -r _ package version; do
    say "warning: $package is built from its source $version, not the installed version's"
  done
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

# Sets src to the folder of the source package $1 at version $2, unpacked into $work/$1-src
# with its patches applied. The first try needs no root; on a machine without deb-src entries
# (or with stale lists) they are added and the lists updated once. When that version still
# cannot be fetched, the newest earlier one apt can fetch with the same upstream version is
# taken, the Debian changes it lacks are shown (from the changelog of the installed binary
# package $3), and the stamp names it.
lists_updated=
src=
apt_source() {
  rm -rf "$work/$1-src"
  mkdir -p "$work/$1-src"
  (cd "$work/$1-src" && apt-get source -q "$1=$2" >"$work/$1-source.log" 2>&1)
}
upstream_of() {
  local version=${1#*:}
  printf '%s' "${version%-*}"
}
fetch_source() {
  local package=$1 version=$2 binary=$3 other fetched=
  if apt_source "$package" "$version"; then
    fetched=$version
  elif [ -z "$lists_updated" ]; then
    [ -f "$deb_src_list" ] || add_deb_src
    "${sudo[@]}" apt-get update -q
    lists_updated=yes
    apt_source "$package" "$version" && fetched=$version
  fi
  if [ -z "$fetched" ]; then
    cat "$work/$package-source.log" >&2
    say "apt-get source $package=$version failed"
    for other in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -u -r -V); do
      dpkg --compare-versions "$other" lt "$version" || continue
      [ "$(upstream_of "$other")" = "$(upstream_of "$version")" ] || continue
      apt_source "$package" "$other" || continue
      fetched=$other
      say "warning: building $package from its source $other, without these changes of $version:"
      zcat "/usr/share/doc/$binary/changelog.Debian.gz" | sed "/^$package ($other)/,\$d" >&2 || true
      printf 'built %s %s\n' "$package" "$other" >>"$work/stamp-built"
      break
    done
    [ -n "$fetched" ] || die "no source of $package $(upstream_of "$version") could be fetched"
  fi
  src=$(find "$work/$package-src" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$src" ] || die "apt-get source left no $package folder in $work/$package-src"
}

# The copyright file of source package $1 (unpacked in $src), which the Windows packages carry.
install_copyright() {
  install -D -m 644 "$src/debian/copyright" "$prefix/share/doc/$1/copyright"
}

# libjpeg alone: tools, TurboJPEG and the shared library are never built.
build_jpeg() {
  fetch_source libjpeg-turbo "$jpeg_version" libjpeg62-turbo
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
  install_copyright libjpeg-turbo
}

# The static zlib alone (zlib's CMake names it libzlibstatic.a for Windows; installed as
# libz.a), with the zconf.h its configuration wrote; no DLL, example or minigzip.
build_zlib() {
  fetch_source zlib "$zlib_version" zlib1g
  cmake -S "$src" -B "$work/zlib-build" -G Ninja --fresh \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/zlib-configure.log" ||
    { cat "$work/zlib-configure.log" >&2; die "zlib did not configure"; }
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
  cmake -S "$src" -B "$work/spng-build" -G Ninja --fresh \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    >"$work/spng-configure.log" ||
    { cat "$work/spng-configure.log" >&2; die "libspng did not configure"; }
  cmake --build "$work/spng-build" --target spng_static
  install -m 644 "$src/spng/spng.h" "$prefix/include/"
  install -m 644 "$work/spng-build/libspng_static.a" "$prefix/lib/"
  install_copyright libspng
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

say "building libjpeg-turbo $jpeg_version, zlib $zlib_version, libspng $spng_version and" \
  "googletest $gtest_version for Windows"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work"
build_jpeg
build_zlib
build_spng
build_gtest
{ printf '%s\n' "$wanted"; cat "$work/stamp-built" 2>/dev/null || true; } >"$stamp"
rm -rf "$work"
say "done: $prefix"
