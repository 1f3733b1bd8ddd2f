#!/usr/bin/env bash
# Runs a test program in a throwaway copy of the test prefix that holds the
# registry fixture of fixtures/contents.reg, a string of 3,000 bytes, and a
# string stored without its terminating zero, which regedit cannot import
# (it always adds one): that value is written into user.reg directly while
# the copy's server is stopped.
#   contents-prefix.sh PROGRAM.exe [ARGS...]
set -euo pipefail

. "$(dirname "$0")/prefix-copy.sh" contents-prefix "$1"

reg=$(mktemp --suffix=.reg)
{
    printf '\xff\xfe'
    {
        cat "$here/fixtures/contents.reg"
        printf '\n[HKEY_CURRENT_USER\\Software\\ZKRFixture\\Values]\n"Long"="%s"\n' "$(printf 'L%.0s' $(seq 3000))"
    } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE
} > "$reg"
"$wine_run" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1
rm -f "$reg"

# "ab" without its terminator, in the UTF-16 that user.reg holds.
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
python3 - "$prefix/user.reg" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
header = "[Software\\\\ZKRFixture\\\\Values]"
at = text.index(header)
end = text.index("\n", at) + 1
if text.startswith("#time=", end):
    end = text.index("\n", end) + 1
text = text[:end] + '"Unterminated"=hex(1):61,00,62,00\n' + text[end:]
open(path, "w", encoding="utf-8").write(text)
PY

"$wine_run" "$@"
