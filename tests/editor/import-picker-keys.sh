#!/usr/bin/env bash
# Puts the registry key picker's fixture keys into the test prefix: the keys
# of picker-keys.reg, and a key of 10,000 sub-keys (Many\K00001 …).
# Importing again changes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run
build=${ZKR_BUILD_DIR:-$here/../../build}
mkdir -p "$build"

reg=$(mktemp --suffix=.reg -p "$build")
trap 'rm -f "$reg"' EXIT
{
    cat "$here/picker-keys.reg"
    printf '\n'
    for i in $(seq -f '%05g' 1 10000); do
        printf '[HKEY_CURRENT_USER\\Software\\ZKR Picker Test\\Many\\K%s]\n' "$i"
    done
} | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16 > "$reg"
"$wine_run" regedit /S "Z:${reg//\//\\}"
