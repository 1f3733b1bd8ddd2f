#!/usr/bin/env bash
# The main job: runs the collector on the example ZKR.ini, keeps a screenshot
# of its question, answers OK (unless a person sits at the display) and shows
# the written report in UTF-8.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
demo=$build/demo
wine_run=$root/scripts/wine-run

rm -rf "$demo"
mkdir -p "$demo"
cp "$build/bin/ZKR.exe" "$root/scripts/demo/ZKR.ini" "$demo/"
ready=$demo/.ready
go=$demo/.go

# A person at a display answers the question; otherwise OK is pressed here.
person=${DISPLAY:+yes}
if [ -n "$person" ]; then go_arg=-; else go_arg=$go; fi

echo "Running ZKR.exe in $demo"
"$wine_run" "$build/tests/bin/run_collector.exe" "$demo/ZKR.exe" "$demo" "$ready" "$go_arg" \
    > "$demo/run.log" 2>&1 &
driver=$!

for _ in $(seq 600); do [ -f "$ready" ] || ! kill -0 $driver 2>/dev/null && break; sleep 0.2; done
if [ -f "$ready" ]; then
    shot=$build/zkr-confirm.png
    DISPLAY=${DISPLAY:-:${ZKR_DISPLAY:-87}} import -window root "$shot" && echo "Screenshot of the question: $shot"
    [ -n "$person" ] && echo "Answer the collector's question in its window."
    touch "$go"
fi
rc=0
wait $driver || rc=$?
grep -v "^wine: Read access denied" "$demo/run.log" || true
[ $rc -eq 0 ] || { echo "run: the collector run failed"; exit $rc; }

# The report's Windows path, as the window showed it, on this machine.
winpath=$(cat "$ready")
prefix=${WINEPREFIX:-$build/wineprefix}
unixpath=$(printf '%s' "$winpath" | iconv -f CP932 -t UTF-8 | sed -e 's|\\|/|g' \
    -e "s|^[Cc]:|$prefix/drive_c|" -e 's|^[Zz]:||')
echo "----- $unixpath (Shift-JIS, shown in UTF-8) -----"
iconv -f CP932 -t UTF-8 "$unixpath" | tr -d '\r'
