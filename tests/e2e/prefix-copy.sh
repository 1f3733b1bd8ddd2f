# Sourced by the scripts that run a test program in a throwaway copy of the
# test prefix (one whose registry, drives and files a test may change
# freely): makes the copy, points WINEPREFIX at it, and removes it on exit.
#   . prefix-copy.sh NAME PROGRAM.exe
# Sets: here, root, wine_run, build, prefix.  A script adds to the cleanup
# by defining prefix_cleanup_extra before sourcing this file.
here=$(cd "$(dirname "${BASH_SOURCE[1]}")" && pwd)
root=$(cd "$here/../.." && pwd)
wine_run=$root/scripts/wine-run
build=${ZKR_BUILD_DIR:-$root/build}
shared=${WINEPREFIX:-$build/wineprefix}

# The first call makes the shared prefix (and the display) when missing,
# unless the caller has (items-netns.sh, which must start nothing shared).
if [ -z "${ZKR_SHARED_PREFIX_READY:-}" ]; then
    "$wine_run" "$2" --gtest_list_tests >/dev/null
fi

prefix=$(mktemp -d "$build/$1.XXXXXX")
prefix_cleanup() {
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    if declare -F prefix_cleanup_extra >/dev/null; then prefix_cleanup_extra; fi
    rm -rf "$prefix"
}
trap prefix_cleanup EXIT
# Other tests' folders under C:\zkr-e2e are no part of the copy.  Tests
# running beside this one may be writing in the prefix meanwhile: a file that
# changes while it is read (tar's exit code 1) is copied as it was.
{ tar -C "$shared" --exclude=./drive_c/zkr-e2e --warning=no-file-changed -cf - . || [ $? -eq 1 ]; } |
    tar -C "$prefix" -xf -
export WINEPREFIX=$prefix
