#!/usr/bin/env bash
# The report benchmark: each size and mode in a process of its own, so that
# each peak memory figure is its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for lines in 1000 10000 100000; do
    for mode in detached attached; do
        "$root/scripts/wine-run" "$root/build/bench/report_bench.exe" "$lines" "$mode"
    done
done
# An embedded text file of 100,000 lines, list box attached.
"$root/scripts/wine-run" "$root/build/bench/include_bench.exe" 100000

# The directory scan: a tree of 100,000 files in 5,000 directories (50
# folders of 100 each, 20 files in every one), made once on the Unix side.
tree=$root/build/bench/tree
if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    for top in $(seq -f 't%02g' 0 49); do
        for sub in $(seq -f 's%02g' 0 99); do
            mkdir -p "$tree/$top/$sub"
            (cd "$tree/$top/$sub" && touch $(seq -f 'f%02g.dat' 0 19))
        done
    done
    touch "$tree/.complete"
fi
"$root/scripts/wine-run" "$root/build/bench/dir_bench.exe" "Z:$(printf '%s' "$tree" | tr / '\\')"

# The editor: the key picker on a key of 10,000 sub-keys, a list tab of
# 5,000 entries.
"$root/tests/editor/import-picker-keys.sh"
"$root/scripts/wine-run" "$root/build/bench/editor_bench.exe"

# ZKRSum on 10,000 generated reports: one file each, then all in one file.
for mode in files onefile; do
    "$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 10000 "$mode"
done
