#!/usr/bin/env bash
# Runs a test program under Wine with facts about the host that only the host
# can tell, read outside Wine:
#   ZKR_HOST_SCREEN   the X screen's size, e.g. 1024x768
#   ZKR_HOST_DRIVE_C  block size, blocks and blocks free to users of the file
#                     system that holds the prefix's drive_c
#   items-host-facts.sh PROGRAM.exe [ARGS...]
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
wine_run=$root/scripts/wine-run
build=${ZKR_BUILD_DIR:-$root/build}

# The first call makes the display and the prefix when they are missing.
"$wine_run" "$1" --gtest_list_tests >/dev/null

display=${DISPLAY:-:${ZKR_DISPLAY:-87}}
ZKR_HOST_SCREEN=$(DISPLAY=$display xdpyinfo | awk '/dimensions:/ { print $2 }')
ZKR_HOST_DRIVE_C=$(stat -f -c '%S %b %a' "${WINEPREFIX:-$build/wineprefix}/drive_c")
export ZKR_HOST_SCREEN ZKR_HOST_DRIVE_C

exec "$wine_run" "$@"
