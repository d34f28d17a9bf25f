#!/bin/sh
# Packages a build tree again with one CPack generator, as another packager
# would: under UMASK, another than PACKAGE was made under, in another time
# zone, with the clock an hour on, in another folder; and checks that the
# new package has the very bytes of PACKAGE, made from the same tree before.
# The source archive (TXZ) is made again from a used checkout: one with an
# untracked folder and file in it, as another build folder and a log are,
# which it must not take in.
# Without UMASK, it is the one of 0022 and 0002 that is not this shell's,
# for a PACKAGE made from the same shell. A package that differs is kept in
# the build's artifacts folder, for diffoscope to show where.
# Usage: repackage-check.sh BUILD_DIR GENERATOR PACKAGE [UMASK]
set -eu
build=$(cd "$1" && pwd)
generator=$2
package=$(realpath "$3")
case $(umask) in
    0002 | 002) mask=${4:-0022} ;;
    *) mask=${4:-0002} ;;
esac
# The source archive (TXZ) is the one package of CPack's source configuration.
config=CPackConfig.cmake
[ "$generator" = TXZ ] && config=CPackSourceConfig.cmake
"$(dirname "$0")/../lib/require-tools.sh" faketime
# The new package is made on a memory file system where there is one with
# room for it, whose folders list their files in another order than a
# disk's do, as another machine's disk may.
work=""
[ -w /dev/shm ] && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 262144 ] && work=$(mktemp -d -p /dev/shm)
[ -n "$work" ] || work=$(mktemp -d)
folder=""
file=""
# cpack's whole output, shown when it fails or makes no package.
log=$(mktemp)
. "$(dirname "$0")/../lib/signals.sh"
on_exit 'rm -rf "$work" "$folder" "$file" "$log"'

how="under umask $mask, in another folder and time zone and an hour later"
if [ "$generator" = TXZ ]; then
    sources=$(sed -n 's/^set(CPACK_KEYCOMPARE_SOURCE_DIR "\(.*\)")$/\1/p' "$build/$config")
    # Sources without their git history are packed as they are, litter and all.
    if [ "$(git -c safe.directory='*' -C "$sources" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$sources")" ]; then
        folder=$(mktemp -d -p "$sources" build-other.XXXXXX)
        file=$(mktemp -p "$sources" packaging.XXXXXX.log)
        echo "CMAKE_HOME_DIRECTORY:INTERNAL=$sources" >"$folder/CMakeCache.txt"
        echo "a log beside the sources" >"$file"
        how="$how, from sources with an untracked folder and file in them"
    fi
fi
(cd "$build" && umask "$mask" && TZ=Pacific/Kiritimati faketime -f +1h cpack --config "$config" -G "$generator" -B "$work") >"$log" 2>&1 ||
    { cat "$log"; echo "FAIL: cpack -G $generator failed"; exit 1; }
again=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$log")
[ -f "$again" ] || { cat "$log"; echo "FAIL: cpack -G $generator made no package"; exit 1; }
if ! cmp "$package" "$again"; then
    mkdir -p "$build/artifacts"
    cp "$again" "$build/artifacts/repackaged-$(basename "$again")"
    echo "FAIL: $(basename "$package") packaged again $how differs;" \
        "that package is $build/artifacts/repackaged-$(basename "$again")"
    exit 1
fi
echo "PASS: $(basename "$package") packaged again $how has the same bytes, sha256 $(sha256sum <"$package" | cut -d' ' -f1)"
