# Sourced by the scripts that build static libraries from Debian's source packages of the
# installed versions (windows-deps.sh, web-deps.sh), after their `cd` to the repository:
#   source scripts/deb-sources.sh NAME PREFIX
# sets `prefix` to PREFIX (where the libraries are installed, with the stamp of what they were
# built from), `work` to PREFIX-work (the build's scratch folder), `deb_sources` to this file
# (for the stamp), and defines:
#   say, die MESSAGE              "NAME: MESSAGE" on stderr (die then stops)
#   installed_source_version BINARY [HINT]
#                                 the source version of an installed package, or stops
#   stamp_matches WANTED          succeeds, saying so, when the stamp says the prefix was built
#                                 for WANTED (the versions and hashes the caller lists)
#   start_build, finish_build WANTED
#                                 empty the prefix and the scratch folder; write the stamp
#   fetch_source PACKAGE VERSION BINARY
#                                 unpacks a source package into $work and sets `src` to it
#   configure_source NAME SOURCE [CMAKE ARGUMENTS...]
#                                 configures SOURCE into $work/NAME-build with $toolchain
#   install_copyright PACKAGE     its Debian copyright file into share/doc/PACKAGE/copyright
#
# When the archive does not serve the source of the installed version (a security update whose
# source the mirror lacks), the newest earlier source apt can fetch with the same upstream
# version is built instead: fetch_source says so, lists the Debian changes the build lacks, and
# the stamp records it in a line "built PACKAGE VERSION". Removing the prefix tries the
# installed version again. Fetching may add a deb-src list for apt: run as root (or through
# sudo) the first time.
deps_name=$1
prefix=$2
work=$2-work
deb_sources=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")

say() { printf '%s: %s\n' "$deps_name" "$*" >&2; }
die() { say "$*"; exit 1; }

installed_source_version() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null || die "$1 is not installed${2:+ $2}"
}

# The stamp is the caller's WANTED lines, then the "built" lines of fetch_source's fallbacks.
stamp_matches() {
  [ -f "$prefix/stamp" ] && [ "$(grep -v '^built ' "$prefix/stamp")" = "$1" ] || return 1
  grep '^built ' "$prefix/stamp" | while read -r _ package version; do
    say "warning: $package is built from its source $version, not the installed version's"
  done
  say "up to date in $prefix"
}
start_build() {
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
}
finish_build() {
  { printf '%s\n' "$1"; cat "$work/stamp-built" 2>/dev/null || true; } >"$prefix/stamp"
  rm -rf "$work"
  say "done: $prefix"
}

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
# with its patches applied (apt-get source applies them). The first try needs no root; on a
# machine without deb-src entries (or with stale lists) they are added and the lists updated
# once. When that version still cannot be fetched, the newest earlier one apt can fetch with
# the same upstream version is taken, the Debian changes it lacks are shown (from the changelog
# of the installed binary package $3), and the stamp names it.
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

# A Release build of SOURCE for the caller's $toolchain, installing into $prefix; the
# configuration's output is shown only when it fails.
configure_source() {
  local name=$1 source=$2
  shift 2
  cmake -S "$source" -B "$work/$name-build" -G Ninja --fresh \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/$name-configure.log" ||
    { cat "$work/$name-configure.log" >&2; die "$name did not configure"; }
}

# The copyright file of source package $1 (unpacked in $src), which the packages carry.
install_copyright() {
  install -D -m 644 "$src/debian/copyright" "$prefix/share/doc/$1/copyright"
}

# libjpeg alone, static, from the libjpeg-turbo source of the installed libjpeg62-turbo
# ($jpeg_version), with the caller's further configure options (its SIMD code): tools,
# TurboJPEG and the shared library are never built. Its headers, the jconfig.h its
# configuration wrote, libjpeg.a and its copyright file go to $prefix.
build_libjpeg() {
  fetch_source libjpeg-turbo "$jpeg_version" libjpeg62-turbo
  configure_source libjpeg-turbo "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF "$@"
  cmake --build "$work/libjpeg-turbo-build" --target jpeg-static
  install -d "$prefix/include" "$prefix/lib"
  install -m 644 "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" \
    "$work/libjpeg-turbo-build/jconfig.h" "$prefix/include/"
  install -m 644 "$work/libjpeg-turbo-build/libjpeg.a" "$prefix/lib/"
  install_copyright libjpeg-turbo
}
