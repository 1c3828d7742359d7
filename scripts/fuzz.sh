#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS seconds, one after the other, starting
# from a scratch copy of its seed corpus and kept regression inputs, so the repository is never
# changed. Fails when any target finds a crash; the input is then kept in
# build/fuzz/findings/<target>/ (move it to tests/fuzz/regressions/<target>/ once fixed).
# Targets named after SECONDS are the only ones built and run.
#
#   bash scripts/fuzz.sh 30         # the smoke run (the test command runs it target by target)
#   bash scripts/fuzz.sh 600        # the long run, ten minutes a target
#   bash scripts/fuzz.sh 600 jpeg   # one target
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
}
seconds=${1:-}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
shift

# Every target, by its row in the one table of them.
mapfile -t targets < <(sed -n 's/^PIXANOTE_FUZZ_TARGET(\([a-z_]*\), .*/\1/p' tests/fuzz/fuzz_target_table.h)
if [ $# -gt 0 ]; then
  for target in "$@"; do
    [[ " ${targets[*]} " == *" $target "* ]] || { echo "fuzz: no target $target" >&2; usage; }
  done
  targets=("$@")
fi
bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2 --target "${targets[@]/#/fuzz_}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixanote-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failed=()
for target in "${targets[@]}"; do
  corpus=$scratch/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  # Empty folders do not survive a clone: a target may have no kept inputs yet.
  if [ -d tests/fuzz/regressions/"$target" ]; then
    find tests/fuzz/regressions/"$target" -type f ! -name '*.md' -exec cp {} "$corpus"/ \;
  fi

  echo "== fuzz_$target for $seconds s"
  log=$scratch/$target.log
  status=0
  build/fuzz/tests/fuzz/fuzz_"$target" "$corpus" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -use_value_profile=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "fuzz_$target FOUND A CRASH (status $status); input in $findings/" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings"
