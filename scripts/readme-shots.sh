#!/usr/bin/env bash
# The README's pictures of the two programs, made by the build's own tools:
# the collector's question from the demo run, the editor's hardware tab from
# editor_shots.  Cut to the window and kept small (a 32-colour palette).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
shots=$build/shots
mkdir -p "$shots" "$root/docs"

"$root/scripts/run-demo.sh" >/dev/null
ZKR_BIN_DIR=$build/bin "$root/scripts/wine-run" "$build/tests/bin/editor_shots.exe" "$shots" >/dev/null

# Each window stands at the top left corner of an otherwise black screen.
small() { convert "$1" -trim +repage -colors 32 "PNG8:$2"; }
small "$build/zkr-confirm.png" "$root/docs/ZKR.png"
small "$shots/tab2.bmp" "$root/docs/ZKRSet.png"
ls -l "$root/docs/ZKR.png" "$root/docs/ZKRSet.png"
