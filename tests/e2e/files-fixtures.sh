#!/usr/bin/env bash
# The Unix side of the directory and file fixtures, in a copy of the test
# prefix (called by items-prefix.sh with the copy's path):
#   R:  a drive of its own, whose tree the test program completes;
#       R:\links holds a link to a directory, a link loop and a dangling
#       link, R:\big sparse files of 3 GiB and 5 GiB.
#   S:  a system drive whose Windows and Program Files folders hold links,
#       Japanese names (表 ends in the byte of a backslash) and 5 GiB.
#   Z:<copy>\large  a tree of 60,000 files in 120 directories, for long scans.
set -euo pipefail
prefix=$1

r=$prefix/fixtures/r
mkdir -p "$r/links/tree" "$r/links/loop" "$r/big"
head -c 100 /dev/zero > "$r/links/tree/t.bin"
ln -s tree "$r/links/dirlink"
ln -s .. "$r/links/loop/up"
ln -s /nonexistent/zkr "$r/links/dangling"
truncate -s 3G "$r/big/three"
truncate -s 5G "$r/big/five"
ln -sfn "$r" "$prefix/dosdevices/r:"

s=$prefix/fixtures/s
mkdir -p "$s/Windows/system/表示" "$s/Windows/Fonts" "$s/Program Files/ツール/表" "$s/Program Files/Empty" "$s/Data/loop"
head -c 1234 /dev/zero > "$s/Windows/system/表示/a.dll"
head -c 77 /dev/zero > "$s/Windows/Fonts/f.ttf"
truncate -s 5G "$s/Windows/system/five"
head -c 4321 /dev/zero > "$s/Program Files/ツール/表/t.exe"
ln -sfn ../Windows "$s/Program Files/WinLink"
ln -sfn .. "$s/Data/loop/up"
ln -sfn "$s" "$prefix/dosdevices/s:"

large=$prefix/large
for d in $(seq -f 'd%03g' 0 119); do
    mkdir -p "$large/$d"
    (cd "$large/$d" && touch $(seq -f 'f%03g' 0 499))
done
