#!/bin/sh
# The arm64 build of an x86-64 machine, proved under emulation: the whole
# program cross-built against an arm64 Debian 12 root (the preset arm64),
# its package keycompare_<version>_arm64.deb checked as the amd64 one is
# (packaged again byte for byte, lintian), installed with apt into a clean
# arm64 root and driven there under qemu-user on an Xvfb display; and the
# core's and the kernel's tests on each kind of arm64 processor, emulated in
# turn (the preset arm64-kernel). The compiler runs at native speed; only
# the tests are emulated.
# Run as a user who may use sudo, or as root: the roots' making, and apt and
# the program in the install test's root, get root through as-root.sh; all
# else runs as the user.
# Usage: arm64-test.sh
set -eu
cd "$(dirname "$0")/../.."
if [ "$(dpkg --print-architecture)" = arm64 ]; then
    echo "an arm64 machine builds and tests natively in the release and package stages"
    exit 0
fi

KEYCOMPARE_ARM64_ROOT=$(scripts/arm64-root.sh)
export KEYCOMPARE_ARM64_ROOT

# Packaged under umask 0002, and again under 0022 by repackage-check.sh.
(umask 0002 && cmake --workflow --preset arm64)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/arm64/CPackConfig.cmake)
deb=build/arm64/keycompare_${version}_arm64.deb
[ -f "$deb" ] || { echo "FAIL: the arm64 build made no $deb"; exit 1; }
scripts/stages/repackage-check.sh build/arm64 DEB "$deb" 0022
scripts/stages/lintian-check.sh "$deb"
scripts/stages/arm64-install-test.sh build/arm64 "$deb"

cmake --preset arm64-kernel >/dev/null
cmake --build --preset arm64-kernel
scripts/stages/arm64-kernel-test.sh build/arm64-kernel "$KEYCOMPARE_ARM64_ROOT"
