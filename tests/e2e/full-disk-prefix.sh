#!/usr/bin/env bash
# Runs a test program in a throwaway copy of the test prefix whose drive F:
# is a real file system that is full: a small tmpfs holding page.txt (exactly
# one page of "p") and a filler that takes the rest.  Mounting needs root;
# elsewhere the program runs without F: and its tests say they are skipped.
#   full-disk-prefix.sh PROGRAM.exe [ARGS...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
wine_run=$root/scripts/wine-run
build=${ZKR_BUILD_DIR:-$root/build}
shared=${WINEPREFIX:-$build/wineprefix}

"$wine_run" "$1" --gtest_list_tests >/dev/null

prefix=$(mktemp -d "$build/full-disk-prefix.XXXXXX")
full=$prefix/full
mkdir -p "$full"
cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    mountpoint -q "$full" && umount "$full"
    rm -rf "$prefix"
}
trap cleanup EXIT
{ tar -C "$shared" --exclude=./drive_c/zkr-e2e --warning=no-file-changed -cf - . || [ $? -eq 1 ]; } |
    tar -C "$prefix" -xf -
export WINEPREFIX=$prefix

if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
    head -c 4096 /dev/zero | tr '\0' 'p' > "$full/page.txt"
    dd if=/dev/zero of="$full/filler" bs=4096 >/dev/null 2>&1 || true
    ln -sfn "$full" "$prefix/dosdevices/f:"
else
    echo "full-disk-prefix: not root (or no tmpfs): the full drive F: is missing"
fi

"$wine_run" "$@"
