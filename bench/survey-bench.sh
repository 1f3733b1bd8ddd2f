#!/usr/bin/env bash
# The whole survey as a user waits for it: ZKR.exe from its start to its
# question, with the shipped ZKR.ini and with the same ZKR.ini and every
# item of [Machine] ticked (goal: 1.5x at most), the median of five runs
# each, taken in turns (each new item alone: machine_bench, devices_bench).
root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/bench/survey
rm -rf "$work" && mkdir -p "$work/shipped" "$work/machine"
cp "$root/dist/ZKR.ini" "$work/shipped/ZKR.ini"
sed -E 's/^(Firmware|Processor|MemoryModules|Disks|Monitors|NetAdapters)=0/\1=1/' "$root/dist/ZKR.ini" \
    >"$work/machine/ZKR.ini"
win() { printf 'Z:%s' "$1" | tr / '\\'; }
exe=$(win "$root/build/bin/ZKR.exe")
for round in 1 2 3 4 5; do
    for set in shipped machine; do
        "$root/scripts/wine-run" "$root/build/bench/survey_bench.exe" run "$exe" "$(win "$work/$set")" 2>/dev/null |
            awk '/^run / { print $2 }' >>"$work/$set.txt"
    done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v s="$(median "$work/shipped.txt")" -v m="$(median "$work/machine.txt")" 'BEGIN {
    printf "survey  shipped ZKR.ini %.3f s, with the machine'"'"'s items %.3f s: %.2fx (goal 1.5x)\n", s, m, m / s }'
