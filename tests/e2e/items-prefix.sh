#!/usr/bin/env bash
# Runs a test program in a copy of the test prefix whose drives and
# machine-wide registry it may change freely: Wine reads its drive
# configuration when its server starts, and other tests share the server and
# the registry of the prefix itself.
#   items-prefix.sh PROGRAM.exe [ARGS...]
# Drives of the copy (the test program knows the same letters):
#   M: floppy, N: cdrom, O: network, P: ramdisk labelled "ＲＡＭ領域",
#   Q: hd labelled with 49 bytes; C: keeps its empty label.
set -euo pipefail

. "$(dirname "$0")/prefix-copy.sh" items-prefix "$1"

media=$prefix/media
declare -A types=([m]=floppy [n]=cdrom [o]=network [p]=ramdisk [q]=hd)
for letter in "${!types[@]}"; do
    mkdir -p "$media/$letter"
    ln -sfn "$media/$letter" "$prefix/dosdevices/$letter:"
done
printf '%s' 'ＲＡＭ領域' > "$media/p/.windows-label"
printf '%s' 'L123456789L123456789L123456789L123456789L12345678' > "$media/q/.windows-label"

reg=$(mktemp --suffix=.reg)
{
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\r\n'
    for letter in "${!types[@]}"; do
        printf '"%s:"="%s"\r\n' "$letter" "${types[$letter]}"
    done
    printf '\r\n'
} > "$reg"
"$wine_run" regedit "$reg" >/dev/null 2>&1
rm -f "$reg"
# A test's own fixtures in the copy, from the script it names.
[ -z "${ZKR_PREFIX_FIXTURES:-}" ] || "$ZKR_PREFIX_FIXTURES" "$prefix"
# A new server, so that the drive manager starts with these drives.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true

"$wine_run" "$@"
