#!/usr/bin/env bash
# Runs a test program in a throwaway copy of the test prefix whose drive F:
# is a real file system that is full: a small tmpfs holding page.txt (exactly
# one page of "p") and a filler that takes the rest; and whose drive G: is a
# read-only one holding page.txt too (root ignores a file's read-only bit, a
# read-only mount it cannot).  Mounting needs root; elsewhere the program runs
# without F: and G: and its tests say they are skipped.
#   full-disk-prefix.sh PROGRAM.exe [ARGS...]
set -euo pipefail

prefix_cleanup_extra() {
    for mounted in "${full:-}" "${rofs:-}"; do
        if [ -n "$mounted" ] && mountpoint -q "$mounted"; then umount "$mounted"; fi
    done
}
. "$(dirname "$0")/prefix-copy.sh" full-disk-prefix "$1"
full=$prefix/full
rofs=$prefix/readonly
mkdir -p "$full" "$rofs"

# A small tmpfs at $1 holding page.txt, one page of "p"; false when it
# cannot be mounted.
page_drive() {
    [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$1" 2>/dev/null || return 1
    head -c 4096 /dev/zero | tr '\0' 'p' > "$1/page.txt"
}

if page_drive "$rofs"; then
    mount -o remount,ro "$rofs"
    ln -sfn "$rofs" "$prefix/dosdevices/g:"
fi

if page_drive "$full"; then
    dd if=/dev/zero of="$full/filler" bs=4096 >/dev/null 2>&1 || true
    ln -sfn "$full" "$prefix/dosdevices/f:"
else
    echo "full-disk-prefix: not root (or no tmpfs): the full drive F: is missing"
fi

"$wine_run" "$@"
