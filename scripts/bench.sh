#!/usr/bin/env bash
# The performance benchmark, in one command:
#
#   bash scripts/bench.sh            # the medium corpus (1.6 GB), about 5 minutes
#   bash scripts/bench.sh --small    # the small corpus, for CI: about 2 minutes with the build
#   bash scripts/bench.sh --baseline REV   # also times pixanote-cli against the one of REV
#
# Builds a release with the benchmark (build/bench), generates the corpora on tmpfs
# (pixanote-bench under /dev/shm or $PIXANOTE_BENCH_DIR), checks that pixanote-cli and both
# reference programs write byte-identical descriptors and logs (and that the floor puts right
# descriptors spoilt four ways), then times
# `pixanote-cli --jobs 1 -subfolders` against the references (one thread each) in alternating
# rounds, over a tree whose descriptors are right and over a fresh tree, times
# `pixanote-cli --check -subfolders` and `--check --lint -subfolders` beside a normal run and
# `--check --lint` against `--check` over BMPs of one colour, measures peak memory on the large
# cases, times the window's unattended run (offscreen) against pixanote-cli on the largest
# folder and runs the microbenchmarks. The reading threads: the default (one per processor)
# against --jobs 1, and 1, 2 and 4 jobs, beside the parallel floor (the floor reference reading
# on as many threads) and the ceiling (the floor's reads of the images and nothing else, on one,
# two and as many threads); when run as root with the corpus on a real disk (PIXANOTE_BENCH_DIR
# outside tmpfs), the same with the page cache dropped before every run. The tables go to
# standard output and to
# build/bench/results.md. The exit status is 1 when the outputs differ or a program fails; the
# timing targets are reported, not enforced. With --baseline, REV's pixanote-cli (built from
# `git archive REV` in build/bench/baseline) runs beside today's on the corpus and on the large
# folder of BMPs, so a change's cost shows (the target: within 5%).
#
# A full run first waits up to $PIXANOTE_BENCH_WAIT minutes (15 unless set) for a quiet machine.
# To measure as on a machine of two processors: `taskset -c 0,1 bash scripts/bench.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."

small=0
baseline_rev=
while [ $# -gt 0 ]; do
  case "$1" in
    --small) small=1 ;;
    --baseline) [ $# -ge 2 ] || set -- --usage; baseline_rev=${2:-}; shift ;;
    *) echo "usage: bash scripts/bench.sh [--small] [--baseline REV]" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/setup.sh

build=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j "${PIXANOTE_BENCH_JOBS:-2}" --target pixanote-cli pixanote \
  pixanote_make_corpus pixanote_ref_literal pixanote_ref_floor pixanote_read_ceiling \
  pixanote_bench_pairs pixanote_microbench pixanote_window_check

cli=$build/app/cli/pixanote-cli
baseline_cli=
if [ -n "$baseline_rev" ]; then
  baseline_src=$build/baseline-src
  rm -rf "$baseline_src"
  mkdir -p "$baseline_src"
  git archive "$baseline_rev" | tar -x -C "$baseline_src"
  cmake -S "$baseline_src" -B "$build/baseline" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPIXANOTE_GUI=OFF -DBUILD_TESTING=OFF -DPIXANOTE_XDG_SETTINGS=OFF >/dev/null
  cmake --build "$build/baseline" -j "${PIXANOTE_BENCH_JOBS:-2}" --target pixanote-cli
  # Builds before the front ends had folders of their own put the program in app/.
  baseline_cli=$build/baseline/app/cli/pixanote-cli
  [ -x "$baseline_cli" ] || baseline_cli=$build/baseline/app/pixanote-cli
fi
window=$build/app/qt/pixanote
floor=$build/bench/pixanote_ref_floor
ceiling=$build/bench/pixanote_read_ceiling
literal=$build/bench/pixanote_ref_literal
pairs=$build/bench/pixanote_bench_pairs
make_corpus=$build/bench/pixanote_make_corpus
results=$build/results.md

# The options the window's settings would give, pinned: every kind, Overwrite on, so that every
# run writes every descriptor that is not right already. The window writes the file back at each close, options unchanged.
# Each program keeps its settings beside itself.
for program in "$cli" "$window" $baseline_cli; do
  printf '[Options]\r\nDoBMPs=1\r\nDoJPGs=1\r\nDoTGAs=1\r\nOverwrite=1\r\nScanSubFolders=0\r\n' \
    >"$(dirname "$program")/pixanote.ini"
done

# A folder of our own under the chosen one: it is removed whole at the end.
root=${PIXANOTE_BENCH_DIR:-/dev/shm}/pixanote-bench
if [ "$small" -eq 1 ]; then
  profile=small rounds=6 few=1000 many=10000 min_time=0.05 needed_mb=200 window_rounds=2
  cold_rounds=3
else
  profile=medium rounds=18 few=10000 many=100000 min_time=0.5 needed_mb=2700 window_rounds=6
  # A cold run waits on the disk, whose speed varies by half from run to run on a shared host:
  # more rounds for a steady median.
  cold_rounds=30
fi
rm -rf "$root"
mkdir -p "$root"
# On tmpfs every small file takes a whole page: 100,000 BMPs and their descriptors take 800 MB.
available_mb=$(df --output=avail -B1M "$root" | tail -1)
if [ "$available_mb" -lt "$needed_mb" ]; then
  echo "bench: $root has $available_mb MB free, the $profile run needs $needed_mb MB;" \
    "set PIXANOTE_BENCH_DIR to a folder with more room (tmpfs for comparable figures)" >&2
  exit 1
fi
trap 'rm -rf "$root"' EXIT
echo "== generating the corpora in $root"
corpus=$root/$profile
echo "$profile: $("$make_corpus" "$profile" "$corpus")"
echo "bmps: $("$make_corpus" bmps "$few" "$root/bmps-$few")"
echo "bmps: $("$make_corpus" bmps "$many" "$root/bmps-$many")"
echo "huge: $("$make_corpus" huge-tga "$root/huge")"
echo "uniform bmps: $("$make_corpus" uniform-bmps "$profile" "$root/uniform-bmps")"

# The processors pixanote-cli reads with by default, and the parallel floor with as many.
processors=$(nproc)
[ "$processors" -le 16 ] || processors=16
# Cold runs need root (to drop the page cache) and a corpus the page cache can drop: not tmpfs.
cold=0
if [ "$(id -u)" -eq 0 ] && [ "$(stat -f -c %T "$root")" != tmpfs ]; then
  cold=1
fi

# The digest of every descriptor in the corpus, as the run NAME left them.
digest() {
  (cd "$corpus" && find . -name '*.texture.txt' -type f | LC_ALL=C sort |
    xargs -d '\n' sha256sum) >"$root/$1.descriptors"
}
# Runs one program over the corpus from a corpus without descriptors; keeps its log and the
# digest of every descriptor it wrote.
outputs() {
  local name=$1
  shift
  find "$corpus" -name '*.texture.txt' -delete
  "$@" -subfolders "$corpus" >"$root/$name.log"
  digest "$name"
}
# Spoils the corpus's descriptors four ways in turn (longer, cut short, other bytes of the same
# size, gone), then runs one program over it: the floor writes only what changes, so it must
# find every one of them and put it right.
repairs() {
  local name=$1 i=0 file
  shift
  while IFS= read -r -d '' file; do
    case $((i++ % 4)) in
      0) printf 'Tile=st\r\n' >>"$file" ;;
      1) truncate -s 5 "$file" ;;
      2) printf 'Q' | dd of="$file" bs=1 count=1 conv=notrunc status=none ;;
      3) rm "$file" ;;
    esac
  done < <(find "$corpus" -name '*.texture.txt' -type f -print0)
  "$@" -subfolders "$corpus" >"$root/$name.log"
  digest "$name"
}
echo "== checking that the programs agree, and pixanote-cli with every number of jobs"
outputs pixanote "$cli"
outputs floor "$floor"
outputs literal "$literal"
outputs parallel-floor "$floor" --threads "$processors"
outputs jobs-1 "$cli" --jobs 1
outputs jobs-4 "$cli" --jobs 4
repairs floor-repairs "$floor"
repairs parallel-floor-repairs "$floor" --threads "$processors"
for name in floor literal parallel-floor jobs-1 jobs-4 floor-repairs parallel-floor-repairs; do
  if ! cmp -s "$root/pixanote.log" "$root/$name.log" ||
    ! cmp -s "$root/pixanote.descriptors" "$root/$name.descriptors"; then
    echo "bench: pixanote-cli and the $name reference disagree:" >&2
    diff "$root/pixanote.log" "$root/$name.log" | head -20 >&2 || true
    diff "$root/pixanote.descriptors" "$root/$name.descriptors" | head -20 >&2 || true
    exit 1
  fi
done
echo "identical: $(wc -l <"$root/pixanote.descriptors") descriptors, $(wc -l <"$root/pixanote.log") log lines"
# The check over the descriptors just written: it finds the refused TGAs (status 3) and
# nothing else.
check_status=0
"$cli" --check -subfolders "$corpus" >"$root/check.out" 2>"$root/check.err" || check_status=$?
if [ "$check_status" -ne 3 ] || grep -qv ': refused: \|: warning: ' "$root/check.out"; then
  echo "bench: pixanote-cli --check found more than the refused TGAs (status $check_status):" >&2
  grep -v ': refused: \|: warning: ' "$root/check.out" | head -20 >&2 || true
  exit 1
fi
echo "check: $(cat "$root/check.err")"
# The BMPs of one colour get their descriptors once, so that the check finds nothing missing.
"$cli" "$root/uniform-bmps" >/dev/null
# The ceiling's plan: the reads the floor makes of the images of the corpus.
"$floor" --record-reads "$root/reads" -subfolders "$corpus" >/dev/null
# Takes away the corpus's descriptors: run before each timing of a fresh tree.
fresh="find '$corpus' -name '*.texture.txt' -delete"

# Others' work skews every figure: wait (up to 15 minutes) for a quiet machine on a full run.
load() { cut -d' ' -f1 /proc/loadavg; }
if [ "$small" -eq 0 ]; then
  for _ in $(seq $((${PIXANOTE_BENCH_WAIT:-15} * 2))); do
    awk -v l="$(load)" 'BEGIN { exit !(l > 1.3) }' || break
    echo "load $(load): waiting for a quieter machine"
    sleep 30
  done
fi
load_before=$(load)

{
  # One thread each. The corpus holds the right descriptors: the floor reads each and writes
  # none, pixanote-cli rewrites each in place, the literal design truncates and writes each.
  echo "### Whole runs: \`--jobs 1 -subfolders\` over the $profile corpus, its descriptors right ($rounds rounds)"
  echo
  "$pairs" --warmup 2 "$rounds" pixanote/jobs-1 "$cli" --jobs 1 -subfolders "$corpus" ::: \
    floor "$floor" -subfolders "$corpus" ::: literal "$literal" -subfolders "$corpus"
  echo
  echo "### Whole runs over a fresh tree: every descriptor taken away before each run ($rounds rounds)"
  echo
  "$pairs" --before "$fresh" "$rounds" fresh/jobs-1 "$cli" --jobs 1 -subfolders "$corpus" ::: \
    fresh/floor "$floor" -subfolders "$corpus" ::: \
    fresh/default "$cli" -subfolders "$corpus" ::: \
    fresh/parallel-floor "$floor" --threads "$processors" -subfolders "$corpus"
  echo
  # The corpus holds the descriptors the runs above wrote, and TGAs that are refused: the check
  # reads every descriptor, finds those refusals and ends with status 3.
  # --lint reads each image's header again, and decodes its pixels until a second colour.
  echo "### The check: \`--check -subfolders\` and \`--check --lint -subfolders\` beside a normal run ($rounds rounds)"
  echo
  "$pairs" --ok-status 3 "$rounds" pixanote/run "$cli" -subfolders "$corpus" ::: \
    pixanote/check "$cli" --check -subfolders "$corpus" ::: \
    pixanote/check-lint "$cli" --check --lint -subfolders "$corpus"
  echo
  # BMPs of one colour cost the lint every pixel: nothing tells it to stop. No target, a note.
  echo "### BMPs of one colour: \`--check\` and \`--check --lint\` over the corpus's BMPs, each of one colour ($rounds rounds)"
  echo
  "$pairs" "$rounds" uniform-bmps/check "$cli" --check "$root/uniform-bmps" ::: \
    uniform-bmps/check-lint "$cli" --check --lint "$root/uniform-bmps"
  echo
  if [ -n "$baseline_cli" ]; then
    echo "### Against $baseline_rev: \`-subfolders\` over the corpus ($rounds rounds) and $many BMPs"
    echo
    "$pairs" --warmup 2 "$rounds" current "$cli" -subfolders "$corpus" ::: \
      baseline "$baseline_cli" -subfolders "$corpus"
    echo
    "$pairs" 3 "current/$many-bmps" "$cli" -subfolders "$root/bmps-$many" ::: \
      "baseline/$many-bmps" "$baseline_cli" -subfolders "$root/bmps-$many"
    echo
  fi
  # The ceiling, in the same rounds: the same reads of the same bytes as the floor's, nothing
  # else, on one thread, two and one a processor: the most threads can win on these reads.
  ceilings=(::: ceiling/1 "$ceiling" "$root/reads" ::: ceiling/2 "$ceiling" --threads 2 "$root/reads")
  [ "$processors" -le 2 ] ||
    ceilings+=(::: ceiling/default "$ceiling" --threads "$processors" "$root/reads")
  echo "### Reading threads: \`-subfolders\` over the $profile corpus, warm page cache, and the ceiling ($rounds rounds; $processors processors)"
  echo
  "$pairs" --warmup 2 "$rounds" jobs/1 "$cli" --jobs 1 -subfolders "$corpus" ::: \
    jobs/default "$cli" -subfolders "$corpus" ::: \
    jobs/2 "$cli" --jobs 2 -subfolders "$corpus" ::: \
    jobs/4 "$cli" --jobs 4 -subfolders "$corpus" ::: \
    parallel-floor "$floor" --threads "$processors" -subfolders "$corpus" \
    "${ceilings[@]}"
  echo
  if [ "$cold" -eq 1 ]; then
    echo "### Reading threads, cold page cache: synced and dropped before every run ($cold_rounds rounds)"
    echo
    "$pairs" --drop-caches --warmup 1 "$cold_rounds" cold/jobs-1 "$cli" --jobs 1 -subfolders "$corpus" ::: \
      cold/default "$cli" -subfolders "$corpus" ::: \
      cold/floor "$floor" -subfolders "$corpus" ::: \
      cold/parallel-floor "$floor" --threads "$processors" -subfolders "$corpus"
    echo
  else
    echo "(No cold-cache runs: they need root and PIXANOTE_BENCH_DIR on a real disk, not tmpfs.)"
    echo
  fi
  echo "### $many BMPs in one folder: the default against --jobs 1 (9 rounds)"
  echo
  "$pairs" 9 "bmps/jobs-1" "$cli" --jobs 1 -subfolders "$root/bmps-$many" ::: \
    "bmps/default" "$cli" -subfolders "$root/bmps-$many"
  echo
  echo "### Peak memory and cost per file"
  echo
  "$pairs" 3 "pixanote/huge-tga" "$cli" -subfolders "$root/huge" ::: \
    "floor/huge-tga" "$floor" -subfolders "$root/huge"
  echo
  "$pairs" 3 "pixanote/$few-bmps" "$cli" -subfolders "$root/bmps-$few" ::: \
    "floor/$few-bmps" "$floor" -subfolders "$root/bmps-$few"
  echo
  "$pairs" 3 "pixanote/$many-bmps" "$cli" -subfolders "$root/bmps-$many" ::: \
    "floor/$many-bmps" "$floor" -subfolders "$root/bmps-$many"
  echo
  # The window logs every line in its pane and closes itself a second after the work is done;
  # the timeout ends a window that would not close (a message box) instead of waiting forever.
  # Qt's warnings about the offscreen platform are silenced.
  echo "### The window's unattended run on $many BMPs in one folder (offscreen)"
  echo
  mkdir -m 700 -p "$root/runtime"
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='default.warning=false' XDG_RUNTIME_DIR="$root/runtime" \
    "$pairs" --warmup 1 "$window_rounds" "cli/$many-bmps" \
    "$cli" "$root/bmps-$many" ::: "window/$many-bmps" timeout 300 "$window" "$root/bmps-$many"
  echo
  # File > Check Folder over the same folder, its descriptors now right: the window answers its
  # own browser (pixanote_window_check) and shows only the count meanwhile, then the summary.
  echo "### The window's Check Folder on $many BMPs in one folder (offscreen)"
  echo
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='default.warning=false' XDG_RUNTIME_DIR="$root/runtime" \
    "$pairs" --warmup 1 "$window_rounds" "cli-check/$many-bmps" \
    "$cli" --check --lint "$root/bmps-$many" ::: "window-check/$many-bmps" \
    timeout 300 "$build/bench/pixanote_window_check" "$root/bmps-$many"
  echo
  echo "### Microbenchmarks (median of 5)"
  echo
  "$build/bench/pixanote_microbench" --benchmark_min_time="$min_time" \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '
      $1 ~ /_median"$/ {
        name = $1; gsub(/"|_median/, "", name)
        if ($6 != "") rate[name] = $6 / 1e9  # bytes_per_second
        else per[name] = $4 / 1000           # cpu_time in ns
      }
      END {
        print "| benchmark | 256 KiB (in cache) | 256 MiB (memory) |"
        print "|---|---:|---:|"
        a = "BM_AlphaClassification/"; m = "BM_Memchr/"
        printf "| alpha classification | %.1f GB/s | %.1f GB/s |\n", rate[a 262144], rate[a 268435456]
        printf "| memchr, same bytes | %.1f GB/s | %.1f GB/s |\n", rate[m 262144], rate[m 268435456]
        printf "| ratio | %.2fx | %.2fx |\n", rate[a 262144] / rate[m 262144],
               rate[a 268435456] / rate[m 268435456]
        print ""
        print "| JPEG check of one 1024x768 file | plain | 256 KiB of metadata first |"
        print "|---|---:|---:|"
        printf "| TestJPG (header only, 4 KiB reads) | %.1f us | %.1f us |\n", per["BM_TestJPG/0"], per["BM_TestJPG/256"]
        printf "| whole file copied, then the header | %.1f us | %.1f us |\n", per["BM_JpegWholeCopy/0"], per["BM_JpegWholeCopy/256"]
      }'
  echo
  echo "Load average (1 min) before the runs: $load_before; after: $(load)."
} | tee "$results.tmp"

# The targets, from the "result" lines of the tables.
awk -v few="$few" -v many="$many" -v small="$small" -v procs="$processors" '
  $1 == "result" { time[$2] = $3; ratio[$2] = $4; rss[$2] = $5 / 1024; fastest[$2] = $6 }
  /^\| ratio \|/ { gsub(/[x|]/, " "); cache = $2; memory = $3 }
  function check(ok, text) { printf "%s  %s\n", ok ? "met   " : "MISSED", text }
  END {
    print ""
    print "### Targets"
    print ""
    if (small)
      print "(the small corpus: a check that the bench works; its timings say little)\n"
    check(1 / ratio["floor"] <= 1.1, sprintf("pixanote --jobs 1 <= 1.1x the floor: %.2fx", 1 / ratio["floor"]))
    printf "note    a fresh tree: pixanote --jobs 1 %.2fx the floor, the default %.2fx the parallel floor\n",
      time["fresh/jobs-1"] / time["fresh/floor"], time["fresh/default"] / time["fresh/parallel-floor"]
    check(ratio["pixanote/check"] <= 1.1, sprintf("--check <= 1.1x a normal run: %.2fx", ratio["pixanote/check"]))
    lint = time["pixanote/check-lint"] / time["pixanote/check"]
    check(lint <= 1.5, sprintf("--check --lint <= 1.5x --check: %.2fx", lint))
    printf "note    --check --lint over BMPs of one colour, read whole: %.2fx --check\n",
      time["uniform-bmps/check-lint"] / time["uniform-bmps/check"]
    check(ratio["literal"] >= 2, sprintf("literal >= 2x pixanote: %.2fx", ratio["literal"]))
    check(rss["pixanote/jobs-1"] <= 16, sprintf("peak RSS on the corpus <= 16 MiB: %.1f MiB", rss["pixanote/jobs-1"]))
    check(rss["pixanote/huge-tga"] <= 16, sprintf("peak RSS on the 16384x16384 TGA <= 16 MiB: %.1f MiB", rss["pixanote/huge-tga"]))
    check(rss["pixanote/" many "-bmps"] <= 16, sprintf("peak RSS on %d BMPs <= 16 MiB: %.1f MiB", many, rss["pixanote/" many "-bmps"]))
    check(cache >= 0.8 && memory >= 0.8, sprintf("alpha classification >= 0.8x memchr: %.2fx, %.2fx", cache, memory))
    perFile = (time["pixanote/" many "-bmps"] / many) / (time["pixanote/" few "-bmps"] / few)
    check(perFile <= 1.3, sprintf("time per file, %d BMPs over %d: %.2fx (<= 1.3x)", many, few, perFile))
    # The window waits one second after its work before it closes: that second is not the scan.
    if ("baseline" in ratio) {
      check(1 / ratio["baseline"] <= 1.05, sprintf("the corpus <= 1.05x the baseline: %.3fx", 1 / ratio["baseline"]))
      b = "baseline/" many "-bmps"
      check(1 / ratio[b] <= 1.05, sprintf("%d BMPs <= 1.05x the baseline: %.3fx", many, 1 / ratio[b]))
    }
    check(1 / ratio["jobs/default"] >= 1.6, sprintf("warm: the default (%s jobs) >= 1.6x faster than --jobs 1: %.2fx", procs, 1 / ratio["jobs/default"]))
    # By median times, and by the fastest runs (those other work on the machine disturbed least).
    printf "note    warm speed-ups over one thread, by median times: the default %.2fx, the ceiling %.2fx on 2 threads%s\n",
      time["jobs/1"] / time["jobs/default"], time["ceiling/1"] / time["ceiling/2"],
      ("ceiling/default" in time) ? sprintf(" and %.2fx on %d", time["ceiling/1"] / time["ceiling/default"], procs) : ""
    printf "note    the same by the fastest runs: the default %.2fx, the ceiling %.2fx on 2 threads%s\n",
      fastest["jobs/1"] / fastest["jobs/default"], fastest["ceiling/1"] / fastest["ceiling/2"],
      ("ceiling/default" in time) ? sprintf(" and %.2fx on %d", fastest["ceiling/1"] / fastest["ceiling/default"], procs) : ""
    printf "note    warm: the default %.2fx the parallel floor\n", time["jobs/default"] / time["parallel-floor"]
    if ("cold/default" in ratio) {
      check(1 / ratio["cold/default"] >= 1.5, sprintf("cold: the default >= 1.5x faster than --jobs 1: %.2fx", 1 / ratio["cold/default"]))
      pf = time["cold/default"] / time["cold/parallel-floor"]
      check(pf <= 1.15, sprintf("cold: the default <= 1.15x the parallel floor: %.2fx", pf))
    }
    check(ratio["bmps/default"] <= 1.05, sprintf("%d BMPs: the default <= 1.05x --jobs 1: %.3fx", many, ratio["bmps/default"]))
    check(rss["jobs/default"] <= 16, sprintf("peak RSS with the default jobs on the corpus <= 16 MiB: %.1f MiB", rss["jobs/default"]))
    windowScan = (time["window/" many "-bmps"] - 1) / time["cli/" many "-bmps"]
    check(windowScan <= 1.5, sprintf("the window'"'"'s scan of %d BMPs (its run less the 1 s before it closes) <= 1.5x pixanote-cli: %.2fx", many, windowScan))
    windowCheck = time["window-check/" many "-bmps"] / time["cli-check/" many "-bmps"]
    check(windowCheck <= 1.5, sprintf("the window'"'"'s Check Folder of %d BMPs <= 1.5x pixanote-cli --check --lint: %.2fx", many, windowCheck))
  }' "$results.tmp" >"$root/targets"
cat "$root/targets"
cat "$root/targets" >>"$results.tmp"
grep -v '^result ' "$results.tmp" >"$results"
rm -f "$results.tmp"

# PNGs, in a corpus of their own: the settings above leave the kind off, and `-png` turns it on
# for each run. pixanote-cli's verdicts are first compared with Pillow's; then pixanote-cli with
# one job and with the default, each run finding every descriptor already right, is timed
# against the PNG floor, which decodes the same files with libspng and does nothing else, and
# against Pillow's verify() and load(); and peak memory on one 16384 x 16384 RGBA PNG. Every
# program runs on the same two processors (0 and 1, or PIXANOTE_BENCH_CPUS), as on the machines
# the target was set on, so the default reads with 2 jobs. Appended to the tables and targets.
cmake --build --preset bench -j "${PIXANOTE_BENCH_JOBS:-2}" --target pixanote_make_png_corpus \
  pixanote_png_floor
png_floor=$build/bench/pixanote_png_floor
pillow=(/usr/bin/python3 bench/pillow_png.py)
pngs=$root/png-$profile
if [ "$small" -eq 1 ]; then png_rounds=6 huge_rounds=1; else png_rounds=12 huge_rounds=3; fi
on_two=()
[ "$(nproc)" -lt 2 ] || on_two=(taskset -c "${PIXANOTE_BENCH_CPUS:-0,1}")
echo "== PNGs"
echo "png $profile: $("$build/bench/pixanote_make_png_corpus" "$profile" "$pngs")"
echo "huge png: $("$build/bench/pixanote_make_png_corpus" huge "$root/huge-png")"
"$cli" -subfolders -png "$pngs" >"$root/png.log"
(cd "$pngs" && find . -iname '*.png' -type f | sed 's|^\./||' | while IFS= read -r png; do
  descriptor=${png%.*}.texture.txt
  hint=none
  if [ ! -f "$descriptor" ]; then
    hint=missing
  elif grep -q '^AlphaHint=' "$descriptor"; then
    hint=$(sed -n 's/^AlphaHint=//p' "$descriptor" | tr -d '\r')
  fi
  echo "$png $hint"
done | LC_ALL=C sort) >"$root/png.pixanote"
"${pillow[@]}" --alpha "$pngs" | LC_ALL=C sort >"$root/png.pillow"
if ! cmp -s "$root/png.pixanote" "$root/png.pillow"; then
  echo "bench: pixanote-cli's PNG verdicts differ from Pillow's:" >&2
  diff "$root/png.pixanote" "$root/png.pillow" | head -20 >&2 || true
  exit 1
fi
echo "png verdicts: $(wc -l <"$root/png.pixanote") PNGs, as Pillow judges them" \
  "($(cut -d' ' -f2 "$root/png.pixanote" | sort | uniq -c | xargs))"
"$png_floor" -subfolders "$pngs"
png_load_before=$(load)
{
  echo
  echo "### PNGs: \`-subfolders -png\` over the $profile PNG corpus, every descriptor already right ($png_rounds rounds)"
  echo
  "$pairs" --warmup 1 "$png_rounds" png/jobs-1 "${on_two[@]}" "$cli" --jobs 1 -subfolders -png "$pngs" ::: \
    png/default "${on_two[@]}" "$cli" -subfolders -png "$pngs" ::: \
    png/floor "${on_two[@]}" "$png_floor" -subfolders "$pngs" ::: \
    png/pillow "${on_two[@]}" "${pillow[@]}" -subfolders "$pngs"
  echo
  echo "### PNGs: one 16384 x 16384 RGBA PNG, masked: every row decoded and looked at ($huge_rounds rounds)"
  echo
  huge_pillow=()
  # Pillow holds the whole image: 1 GiB, more than a CI machine may have to spare.
  [ "$small" -eq 1 ] ||
    huge_pillow=(::: png/huge-pillow "${on_two[@]}" "${pillow[@]}" -onefolder "$root/huge-png")
  "$pairs" --warmup 0 "$huge_rounds" png/huge "${on_two[@]}" "$cli" -onefolder -png "$root/huge-png" ::: \
    png/huge-floor "${on_two[@]}" "$png_floor" -onefolder "$root/huge-png" "${huge_pillow[@]}"
  echo
  echo "Load average (1 min) before the PNG runs: $png_load_before; after: $(load)."
} | tee "$root/png.md"
awk -v cpus="${on_two[*]:+${PIXANOTE_BENCH_CPUS:-0,1}}" '
  $1 == "result" { time[$2] = $3; ratio[$2] = $4; rss[$2] = $5 / 1024 }
  function check(ok, text) { printf "%s  %s\n", ok ? "met   " : "MISSED", text }
  END {
    print ""
    print "### PNG targets"
    print ""
    check(1 / ratio["png/floor"] <= 1.2,
          sprintf("pixanote --jobs 1 <= 1.2x the PNG floor: %.2fx", 1 / ratio["png/floor"]))
    printf "note    pixanote with the default jobs%s: %.2fx the PNG floor, %.2fx --jobs 1\n",
      cpus != "" ? " (on processors " cpus ")" : "", time["png/default"] / time["png/floor"],
      ratio["png/default"]
    printf "note    Pillow verify() + load(): %.2fx pixanote --jobs 1, %.2fx the default\n",
      ratio["png/pillow"], time["png/pillow"] / time["png/default"]
    check(rss["png/jobs-1"] <= 16 && rss["png/default"] <= 16,
          sprintf("peak RSS on the PNG corpus <= 16 MiB: %.1f MiB",
                  rss["png/default"] > rss["png/jobs-1"] ? rss["png/default"] : rss["png/jobs-1"]))
    check(rss["png/huge"] <= 16,
          sprintf("peak RSS on the 16384x16384 PNG <= 16 MiB: %.1f MiB", rss["png/huge"]))
  }' "$root/png.md" >"$root/png-targets"
cat "$root/png-targets"
grep -v '^result ' "$root/png.md" >>"$results"
cat "$root/png-targets" >>"$results"
echo
echo "bench: tables written to $results"
