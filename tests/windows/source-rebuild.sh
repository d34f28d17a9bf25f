#!/bin/sh
# Builds KeyCompare.exe again from the source archive, as its THIRD-PARTY.txt
# tells whoever relinks it: unpacked into a folder of its own, configured
# with the windows preset against the same toolchain prefix, and built; the
# executable must have the very bytes of the one the packages were made
# from, so that the archive is the exact source of what they hold. Then
# edits the manifest's source there and builds again: the incremental build
# must compile the resources anew and link the edit into the executable, as
# a clean build would.
# Usage: source-rebuild.sh SOURCE-ARCHIVE KeyCompare.exe WINDOWS-PREFIX
set -eu
"$(dirname "$0")/../../scripts/lib/require-tools.sh" wrestool
archive=$(realpath "$1")
exe=$(realpath "$2")
prefix=$3
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit 'rm -rf "$work"'
cd "$work"
tar -xJf "$archive"
cd "$(basename "$archive" .tar.xz)"
if ! { cmake --preset windows -DKEYCOMPARE_WINDOWS_PREFIX="$prefix" &&
    cmake --build build/windows --target KeyCompare --parallel "$(nproc)"; } >"$work/build.log" 2>&1; then
    tail -n 30 "$work/build.log"
    echo "FAIL: the source archive $(basename "$archive") does not build KeyCompare.exe"
    exit 1
fi
cmp "$exe" build/windows/src/app/KeyCompare.exe ||
    { echo "FAIL: KeyCompare.exe built from $(basename "$archive") differs from the packaged one's build"; exit 1; }
echo "PASS: KeyCompare.exe built again from $(basename "$archive") has the same bytes, sha256 $(sha256sum <"$exe" | cut -d' ' -f1)"

edit='<!-- an edit of the manifest -->'
echo "$edit" >>data/windows/KeyCompare.manifest.in
cmake --build build/windows --target KeyCompare >>"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log"; echo "FAIL: the build after an edit of the manifest failed"; exit 1; }
wrestool -x --raw --type=24 --name=1 build/windows/src/app/KeyCompare.exe | grep -qxF "$edit" ||
    { echo "FAIL: after an edit of KeyCompare.manifest.in, the incremental build's KeyCompare.exe holds the old manifest"; exit 1; }
echo "PASS: an edit of the manifest reaches KeyCompare.exe in an incremental build"
