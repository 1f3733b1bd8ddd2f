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
# The editor: the key picker on a key of 10,000 sub-keys, a list tab of
# 5,000 entries.
"$root/tests/editor/import-picker-keys.sh"
"$root/scripts/wine-run" "$root/build/bench/editor_bench.exe"
