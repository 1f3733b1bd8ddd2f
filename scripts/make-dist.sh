#!/usr/bin/env bash
# The release: build/dist/ZKR-<version>.zip with the three programs, an example
# ZKR.ini and the administrators' guide in Shift-JIS with CR LF line ends
# (Notepad on any Japanese Windows opens it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
version=$(sed -n 's/^#define ZKR_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/Version.h")
[ -n "$version" ] || { echo "dist: no version in build/generated/Version.h"; exit 1; }

out=$build/dist
stage=$out/ZKR-$version
rm -rf "$stage" "$out/ZKR-$version.zip"
mkdir -p "$stage"
cp "$build/bin/ZKR.exe" "$build/bin/ZKRSet.exe" "$build/bin/ZKRSum.exe" "$root/dist/ZKR.ini" "$stage/"
sed 's/$/\r/' "$root/dist/guide-ja.txt" | iconv -f UTF-8 -t CP932 > "$stage/ZKR-Guide.txt"

python3 - "$stage" "$out/ZKR-$version.zip" <<'PY'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as z:
    for name in ("ZKR.exe", "ZKRSet.exe", "ZKRSum.exe", "ZKR.ini", "ZKR-Guide.txt"):
        z.write(os.path.join(stage, name), "ZKR-%s/%s" % (os.path.basename(stage).split("-", 1)[1], name))
PY
echo "dist: $out/ZKR-$version.zip"
