#!/usr/bin/env bash
# Test fixtures that only the Unix side can make, inside the test prefix:
# C:\zkr-e2e\full.txt is the device that is always full, for write errors.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/wine-run" cmd /c exit
prefix=${WINEPREFIX:-${ZKR_BUILD_DIR:-$here/../build}/wineprefix}
mkdir -p "$prefix/drive_c/zkr-e2e"
ln -sfn /dev/full "$prefix/drive_c/zkr-e2e/full.txt"
