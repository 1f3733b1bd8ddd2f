#!/usr/bin/env bash
# The report benchmark: each size and mode in a process of its own, so that
# each peak working set is its own; the list box's cost as the ratio of the
# attached run to the detached one (goals: 2.5 at 1,000,000 lines, 2 at
# 100,000, and 2.5 for the peak working set).  The windowed run, a window
# that mirrors nothing, shows the part of the memory a window costs anyway.
root=$(cd "$(dirname "$0")/.." && pwd)
for lines in 1000 10000 100000 1000000; do
    detached=$("$root/scripts/wine-run" "$root/build/bench/report_bench.exe" "$lines" detached)
    windowed=$("$root/scripts/wine-run" "$root/build/bench/report_bench.exe" "$lines" windowed)
    attached=$("$root/scripts/wine-run" "$root/build/bench/report_bench.exe" "$lines" attached)
    printf '%s\n%s\n%s\n' "$detached" "$windowed" "$attached"
    printf '%s\n%s\n%s\n' "$detached" "$windowed" "$attached" | awk -v lines="$lines" '
        { for (i = 1; i < NF; i++) { if ($(i + 1) == "s") t[NR] = $i; if ($i == "peak") m[NR] = $(i + 1) } }
        END { printf "%7d lines  list box costs %.2f x the time, %.2f x the peak working set (%.2f x a window mirroring nothing)\n",
                     lines, t[3] / t[1], m[3] / m[1], m[3] / m[2] }'
done
# An embedded text file of 100,000 lines, list box attached.
"$root/scripts/wine-run" "$root/build/bench/include_bench.exe" 100000

# The machine's firmware, processor and memory modules (goal: each item
# under a second when WMI answers, cold as warm).
"$root/scripts/wine-run" "$root/build/bench/machine_bench.exe" 3
# The disks', monitors' and network adapters' items, 20 calls each.
"$root/scripts/wine-run" "$root/build/bench/devices_bench.exe" 20

# The directory scan: a drive of 100,000 files in 5,000 directories (50
# folders of 100 each, 20 files in every one; two of the folders are its
# Windows and Program Files folders), made once on the Unix side and
# mapped as B: in the prefix.
tree=$root/build/bench/drive
if [ ! -f "$tree/.complete" ]; then
    rm -rf "$tree"
    for top in Windows "Program Files" $(seq -f 't%02g' 2 49); do
        for sub in $(seq -f 's%02g' 0 99); do
            mkdir -p "$tree/$top/$sub"
            (cd "$tree/$top/$sub" && touch $(seq -f 'f%02g.dat' 0 19))
        done
    done
    touch "$tree/.complete"
fi
prefix=${WINEPREFIX:-$root/build/wineprefix}
"$root/scripts/wine-run" cmd /c exit >/dev/null 2>&1 || true  # the prefix exists
ln -sfn "$tree" "$prefix/dosdevices/b:"
"$root/scripts/wine-run" "$root/build/bench/dir_bench.exe" "Z:$(printf '%s' "$tree" | tr / '\\')" "B:"
# The tests' prefix knows no drive B: (the drives' tests list every drive).
rm -f "$prefix/dosdevices/b:"

# The survey, whole and item by item.
"$root/bench/survey-bench.sh"

# The editor: the key picker on a key of 10,000 sub-keys, a list tab of
# 5,000 entries.
"$root/tests/editor/import-picker-keys.sh"
"$root/scripts/wine-run" "$root/build/bench/editor_bench.exe"

# ZKRSum on 10,000 generated reports of 20 KB, one file each, then all in
# one file, each against its floor in the same Wine (a bare serial read of
# the files; a line count of the file: goals 1.1x and 3x, the median of five
# rounds for the appended file); then the host's
# Python script making the machines table from the same share, in the same
# run (goal: ZKRSum ahead of it).
for mode in files onefile; do
    share=$root/build/bench/share-$mode
    log=$(mktemp)
    "$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 10000 "$mode" \
        "Z:$(printf '%s' "$share" | tr / '\\')" | tee "$log"
    input=$share
    [ "$mode" = onefile ] && input=$share/all.txt
    python3 "$root/bench/machines_table.py" "$input" "$share.csv" | tee -a "$log"
    # Where the parse of the appended file goes: its steps in one process,
    # against the line count, with the allocations each makes a report.
    [ "$mode" = onefile ] && "$root/scripts/wine-run" "$root/build/bench/parse_bench.exe" \
        "Z:$(printf '%s' "$input" | tr / '\\')" 10000 5
    awk -v mode="$mode" '
        /ZKRSum reading/ { for (i = 1; i < NF; i++) if ($i == "reading") reading = $(i + 1) }
        /ZKRSum whole run/ { for (i = 1; i < NF; i++) if ($i == "run") whole = $(i + 1) }
        / machines / { for (i = 1; i < NF; i++) if ($(i + 1) == "s") python = $i }
        END { printf " 10000 reports  %-8s Python script %.3f s: ZKRSum reading %.2fx it, whole run (tables and pages) %.2fx it\n",
                     mode, python, reading / python, whole / python }' "$log"
    rm -rf "$share" "$share.csv" "$log"
done
# One small report (4 KB) a file: 10,000 and 100,000 files against a bare
# serial read of them (goal 1.1x, below 1 when the parallel opens win),
# then against the host's script on the same files (goal: ZKRSum ahead).
# The files are made on the host (in seconds; under Wine it takes minutes).
for reports in 10000 100000; do
    share=$root/build/bench/share-small$reports
    log=$(mktemp)
    "$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" "$reports" reports \
        "Z:$(printf '%s' "$share.reports" | tr / '\\')"
    python3 "$root/bench/split_reports.py" "$share.reports" "$share"
    rm -f "$share.reports"
    "$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" "$reports" small \
        "Z:$(printf '%s' "$share" | tr / '\\')" | tee "$log"
    python3 "$root/bench/machines_table.py" "$share" "$share.csv" | tee -a "$log"
    awk -v reports="$reports" '
        /ZKRSum reading/ { for (i = 1; i < NF; i++) if ($i == "reading") reading = $(i + 1) }
        /ZKRSum tables/ { for (i = 1; i < NF; i++) if ($i == "pages)") tables = $(i + 1) }
        / machines / { for (i = 1; i < NF; i++) if ($(i + 1) == "s") python = $i }
        END { printf "%6d reports  small    Python script %.3f s: ZKRSum reading %.2fx it, tables (no pages) %.2fx it\n",
                     reports, python, reading / python, tables / python }' "$log"
    rm -rf "$share" "$share.csv" "$log"
done
# One file of 1,000,000 reports, 100,000 machines that appended ten surveys
# each (3.9 GB), read within memory: ZKRSum (the tables and the cache, no
# pages) against the host's script on the same file, in time and peak
# memory, and its programs.csv the same as the script's.
share=$root/build/bench/share-appended
log=$(mktemp)
"$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 1000000 appended \
    "Z:$(printf '%s' "$share" | tr / '\\')" | tee "$log"
python3 "$root/bench/machines_table.py" "$share/all.txt" "$share.csv" "$share-programs.csv" | tee -a "$log"
python3 "$root/bench/programs_equal.py" "$share/tables/programs.csv" "$share-programs.csv" | tee -a "$log"
awk '
    /appended ZKRSum/ && /exit/ { for (i = 1; i < NF; i++) { if ($(i + 1) == "s" && !zkrsum) zkrsum = $i; if ($i == "set") memory = $(i + 1) }
                                  exit_code = $NF }
    / machines / { for (i = 1; i < NF; i++) { if ($(i + 1) == "s") python = $i; if ($i == "peak") python_memory = $(i + 1) } }
    END { printf "1000000 reports  appended Python script %.3f s, peak %.1f MiB: ZKRSum (exit %s) %.2fx its time, %.2fx its peak memory\n",
                 python, python_memory, exit_code, zkrsum / python, memory / python_memory }' "$log"
rm -rf "$share" "$share.csv" "$share-programs.csv" "$log"
"$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 100000 history
# The pages of those 10,000 machines against the tables alone (goals: 2x
# the time, 1.25x the peak memory).
"$root/scripts/wine-run" "$root/build/bench/summary_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 100000 pages
# The cache: a day's surveys (1 % of 10,000 files changed) summarised with
# the cache after an ordinary run and after a /full run, with the pages and
# without, each against the /full run after it (goal 0.10x), and their
# outputs compared with that run's.  The share is made on the host.
share=$root/build/bench/share-cache
for mode in pages nopages; do
    "$root/scripts/wine-run" "$root/build/bench/cache_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 10000 reports \
        "Z:$(printf '%s' "$share.reports" | tr / '\\')"
    python3 "$root/bench/split_reports.py" "$share.reports" "$share"
    rm -f "$share.reports"
    "$root/scripts/wine-run" "$root/build/bench/cache_bench.exe" "Z:$root/build/bin/ZKRSum.exe" 10000 "$mode" \
        "Z:$(printf '%s' "$share" | tr / '\\')"
    rm -rf "$share"
done
