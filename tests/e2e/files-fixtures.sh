#!/usr/bin/env bash
# The Unix side of the directory and file fixtures, in a copy of the test
# prefix (called by items-prefix.sh with the copy's path):
#   R:  a drive of its own, whose tree the test program completes;
#       R:\links holds a link to a directory, a link loop and a dangling
#       link, R:\big sparse files of 3 GiB and 5 GiB.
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

large=$prefix/large
for d in $(seq -f 'd%03g' 0 119); do
    mkdir -p "$large/$d"
    (cd "$large/$d" && touch $(seq -f 'f%03g' 0 499))
done
