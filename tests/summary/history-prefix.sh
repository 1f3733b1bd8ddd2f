#!/usr/bin/env bash
# Writes one machine's appended report file for the summary's history test:
# make_history in a copy of the test prefix, once per step, the copy's
# drive R: a tmpfs grown before step 3 (a disk replaced by a larger one).
# Mounting needs root; elsewhere R: is a plain folder whose size stays, and
# the test says so.
#   history-prefix.sh make_history.exe REPORT-FILE    (a Unix path)
set -euo pipefail

prefix_cleanup_extra() { if [ -n "${disk:-}" ] && mountpoint -q "$disk"; then umount "$disk"; fi; }
. "$(dirname "$0")/../e2e/prefix-copy.sh" history-prefix "$1"

# R:'s size in each step's run, in MB.
sizes=(64 64 96 96)
disk=$prefix/disk
mkdir -p "$disk"
mounted=
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=${sizes[0]}m tmpfs "$disk" 2>/dev/null; then
    mounted=1
else
    echo "history-prefix: not root (or no tmpfs): drive R: keeps its size"
fi
ln -sfn "$disk" "$prefix/dosdevices/r:"

report=$2
mkdir -p "$(dirname "$report")"
rm -f "$report"
for step in $(seq ${#sizes[@]}); do
    [ -z "$mounted" ] || mount -o remount,size=${sizes[step - 1]}m "$disk"
    "$wine_run" "$1" "$step" "Z:$report"
done
