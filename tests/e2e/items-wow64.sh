#!/usr/bin/env bash
# Runs a test program in a 64-bit Wine prefix of its own (made on first
# use), where a 32-bit program runs under WOW64 and sees two registry views.
#   items-wow64.sh PROGRAM.exe [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${ZKR_BUILD_DIR:-$root/build}
if [ ! -x /usr/lib/wine/wine64 ]; then
    echo "items-wow64: Debian's wine64 is missing (make setup installs it)" >&2
    exit 1
fi
export WINEPREFIX=$build/wineprefix64 WINEARCH=win64
exec "$root/scripts/wine-run" "$@"
