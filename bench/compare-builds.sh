#!/usr/bin/env bash
# ZKRSum's benchmarks run with two builds in turn, in one run on the same
# shares: a change's proof that its figures are no worse than before.
#   bench/compare-builds.sh OLD-BUILD-DIR NEW-BUILD-DIR [ROUNDS]
# Each build directory holds bin/ZKRSum.exe and bench/*.exe.  Each line
# printed is the build's name, then the benchmark's own line.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=$1 new=$2 rounds=${3:-2}
work=$(mktemp -d "$root/build/bench/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$1" | tr / '\\'; }
run() {  # build label, then the command's arguments after the bench program
    local build=$1 label=$2 program=$3
    shift 3
    "$root/scripts/wine-run" "$build/bench/$program" "$@" 2>&1 | sed "s|^|$label |"
}
# The cache's share, made once on the host for both.
"$root/scripts/wine-run" "$new/bench/cache_bench.exe" "Z:$new/bin/ZKRSum.exe" 10000 reports "$(win "$work/cache.reports")" >/dev/null
python3 "$root/bench/split_reports.py" "$work/cache.reports" "$work/cache-share"
for round in $(seq "$rounds"); do
    for pair in "old:$old" "new:$new"; do
        label=${pair%%:*} build=${pair#*:}
        for mode in files onefile; do
            run "$build" "$label" summary_bench.exe "Z:$build/bin/ZKRSum.exe" 10000 "$mode" "$(win "$work/share-$mode")"
        done
        run "$build" "$label" summary_bench.exe "Z:$build/bin/ZKRSum.exe" 100000 history
        run "$build" "$label" summary_bench.exe "Z:$build/bin/ZKRSum.exe" 100000 pages
        rm -rf "$work/cache"
        cp -r "$work/cache-share" "$work/cache"
        run "$build" "$label" cache_bench.exe "Z:$build/bin/ZKRSum.exe" 10000 pages "$(win "$work/cache")"
    done
done
