#!/usr/bin/env bash
# Runs every test of Pixanote, installing what is missing first (see setup.sh), stage by stage:
#   format    every C++ file checked against .clang-format (scripts/check-format.sh);
#   unit      the whole suite in the normal debug build;
#   sanitize  the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   tsan      the scan's and pixanote-cli's tests under ThreadSanitizer (the scan's readers);
#   fuzz      a short run of every fuzz target (scripts/fuzz.sh; the long runs are documented
#             there);
#   windows   the Windows programs cross-built with MinGW-w64 and their suite run under Wine
#             (scripts/windows-deps.sh builds libjpeg, zlib, libspng and GoogleTest for it once;
#             scripts/with-wine.sh), the window's tests on a virtual screen, then the checks of
#             tests/checks: the compiled manual (scripts/check-chm.sh), the real folder browser
#             driven with keys (scripts/windows-browser-check.sh), the window's place under a
#             window manager (scripts/windows-place-check.sh), names Windows reads its own way
#             through the real programs (scripts/windows-names-check.sh), pixanote-cli.exe against
#             the Linux pixanote-cli (scripts/windows-cli-check.sh), the portable .zip's window run
#             unattended (scripts/windows-window-check.sh), the installer checked
#             (scripts/windows-install-check.sh);
#   web       the browser edition: the web libraries from Debian's sources (scripts/web-deps.sh),
#             the module and site built with Emscripten (the web preset, which also packs the
#             pixanote-web zip), then its page in headless Chromium against pixanote-cli
#             (tests/web/web_page_check.py) and its benchmark line (tests/web/web_bench.py);
#   install   the Debian package built, installed and checked (scripts/check-install.sh);
#   bench     the benchmark on its small corpus, to keep it working (scripts/bench.sh --small).
# Every check of the other stages is a ctest test, the scripts' under the label of their stage
# (tests/checks), so the closing line counts them and a failure names its test. The format stage
# runs outside ctest: it is not counted in the closing line, and a file that differs ends the
# script there, named by scripts/check-format.sh.
# Stages can be picked with PIXANOTE_TEST_STAGES, e.g. "unit sanitize".
set -euo pipefail
cd "$(dirname "$0")/.."

stages=${PIXANOTE_TEST_STAGES:-format unit sanitize tsan fuzz windows web install bench}
wants() { [[ " $stages " == *" $1 "* ]]; }
step() { printf '\n===== %s\n' "$*"; }

bash scripts/setup.sh

# Runs ctest with the given arguments and adds up what it passed and failed, read from its JUnit
# report, for the one closing line. A run with a failure ends the script there, with that line.
passed=0 failed=0
junit=$(mktemp)
trap 'rm -f "$junit"' EXIT
closing_line() { echo "tests: $passed passed, $failed failed"; }
run_ctest() {
  local status=0 counts tests failures disabled skipped
  : >"$junit"
  "$@" --output-junit "$junit" || status=$?
  # <testsuite ... tests="N" failures="F" disabled="D" skipped="S" ...>, attributes on lines of
  # their own.
  counts=$(tr '\n\t' '  ' <"$junit" | grep -o '<testsuite [^>]*>' | head -n 1 |
    sed 's/.* tests="\([0-9]*\)".* failures="\([0-9]*\)".* disabled="\([0-9]*\)".* skipped="\([0-9]*\)".*/\1 \2 \3 \4/' || true)
  if [ -n "$counts" ]; then
    read -r tests failures disabled skipped <<<"$counts"
    passed=$((passed + tests - failures - disabled - skipped))
    failed=$((failed + failures))
  fi
  if [ "$status" -ne 0 ]; then
    [ -n "$counts" ] && [ "$failures" -gt 0 ] || failed=$((failed + 1))  # ctest itself failed
    closing_line
    exit "$status"
  fi
}

if wants format; then
  step "format: every C++ file against .clang-format"
  bash scripts/check-format.sh
fi

if wants unit; then
  step "unit: the whole suite, debug build"
  cmake --preset default
  cmake --build --preset default
  run_ctest ctest --preset default
fi

if wants sanitize; then
  step "sanitize: the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  cmake --preset sanitize
  cmake --build --preset sanitize
  run_ctest ctest --preset sanitize
fi

if wants tsan; then
  step "tsan: the scan's and pixanote-cli's tests under ThreadSanitizer"
  cmake --preset tsan
  cmake --build --preset tsan
  run_ctest ctest --preset tsan
fi

if wants fuzz; then
  step "fuzz: every target for 30 seconds"
  cmake --preset default >/dev/null
  run_ctest ctest --preset fuzz-smoke
fi

if wants windows; then
  step "windows: the suite cross-built with MinGW-w64, run under Wine"
  bash scripts/windows-deps.sh
  cmake --preset windows
  cmake --build --preset windows
  # Wine now and then fails to start a test program at all (no output, no time): a failed test
  # runs once more, and one that fails twice fails the stage.
  run_ctest bash scripts/with-wine.sh ctest --preset windows -LE gui --repeat until-pass:2
  # The window's tests, on a virtual screen.
  run_ctest bash scripts/with-wine.sh --display ctest --preset windows -L gui \
    --repeat until-pass:2
  # What the checks compare and unpack: the Linux pixanote-cli, the portable .zip and the
  # installer, each package from its own release build. Each check makes its own Wine prefix.
  cmake --preset default >/dev/null
  cmake --build --preset default --target pixanote-cli
  cmake --workflow --preset windows-portable
  cmake --workflow --preset windows-installer
  # The checks run the real programs and installer under Wine, which now and then is late to
  # show what another of its processes did (a registry key just written): a check that fails
  # runs once more, as the suites above do, and one that fails twice fails the stage.
  run_ctest ctest --preset windows-checks --repeat until-pass:2
fi

if wants web; then
  step "web: the browser edition built with Emscripten, its page in headless Chromium"
  bash scripts/web-deps.sh
  cmake --preset web
  cmake --build --preset web
  # What the checks compare with: the Linux pixanote-cli; for the benchmark line, the optimised
  # one and the corpus generator of the bench build.
  cmake --preset default >/dev/null
  cmake --build --preset default --target pixanote-cli
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target pixanote-cli pixanote_make_corpus
  run_ctest ctest --preset web-checks
fi

if wants install; then
  step "install: build, install and check the Debian package"
  cmake --preset default >/dev/null
  run_ctest ctest --preset install-check
fi

if wants bench; then
  step "bench: the small corpus"
  cmake --preset default >/dev/null
  run_ctest ctest --preset bench-small
fi

step "all stages passed: $stages"
closing_line
