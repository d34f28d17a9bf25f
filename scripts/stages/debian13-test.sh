#!/bin/sh
# Builds the release preset and runs its tests, the real-display ones
# included and those of the machine itself left out (the test command's
# scripts and the job engines, which a root cannot nest), in a Debian 13
# (trixie) root of this machine's architecture: a newer Qt, GCC and CMake
# than Debian 12's. The install step in the root is
# the project's own. The root and its build folder are cached between runs
# (see debian-root.sh), so a later run installs nothing and rebuilds only
# what changed. The source tree is bound read-only into the root, and the
# mounts live in a mount namespace of their own, so they end with this
# script however it ends and never outlive it in the cached root (see
# debian-chroot.sh). The chroot needs root, which a user's run gets through
# as-root.sh; the build folder is the root's own, so nothing in the source
# tree is made as root.
# Usage: debian13-test.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
root=$("$here/../roots/debian-root.sh" trixie "$(dpkg --print-architecture)" debian13)
# The preset's build folder, build/ in the source tree, is the root's own:
# its mount point is made here, as the user.
mkdir -p "$source/build"

# CMake keeps to the generator a build folder was made with, so one that
# another generator made is made anew. CTest's parallel level goes into the
# root when the caller set one, as run-tests.sh does.
"$here/../lib/as-root.sh" mkdir -p "$root/var/cache/keycompare-build"
exec "$here/../lib/as-root.sh" "$here/../roots/debian-chroot.sh" --ro-bind-at "$source" /src \
    --bind-at "$root/var/cache/keycompare-build" /src/build --dev --tmpfs "$root" \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL"} sh -euc '
        cd /src
        scripts/install-deps.sh build tests && apt-get clean
        cache=build/release/CMakeCache.txt
        if [ -f $cache ] && ! grep -qx CMAKE_GENERATOR:INTERNAL=Ninja $cache; then
            rm -rf --one-file-system build/release
        fi
        cmake --preset test -DKEYCOMPARE_HOST_TESTS=OFF >/dev/null
        cmake --workflow --preset test'
