#!/usr/bin/env bash
# Runs a test program in a throwaway copy of the test prefix whose drive F:
# is a real file system that is full: a small tmpfs holding page.txt (exactly
# one page of "p") and a filler that takes the rest.  Mounting needs root;
# elsewhere the program runs without F: and its tests say they are skipped.
#   full-disk-prefix.sh PROGRAM.exe [ARGS...]
set -euo pipefail

prefix_cleanup_extra() { if [ -n "${full:-}" ] && mountpoint -q "$full"; then umount "$full"; fi; }
. "$(dirname "$0")/prefix-copy.sh" full-disk-prefix "$1"
full=$prefix/full
mkdir -p "$full"

if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
    head -c 4096 /dev/zero | tr '\0' 'p' > "$full/page.txt"
    dd if=/dev/zero of="$full/filler" bs=4096 >/dev/null 2>&1 || true
    ln -sfn "$full" "$prefix/dosdevices/f:"
else
    echo "full-disk-prefix: not root (or no tmpfs): the full drive F: is missing"
fi

"$wine_run" "$@"
