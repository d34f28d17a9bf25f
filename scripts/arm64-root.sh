#!/bin/sh
# Makes, or reuses, the arm64 Debian 12 root that the arm64 build compiles
# against and links with: the development packages of the program's
# libraries, for arm64, with what they depend on, unpacked and recorded in
# the root's package database, which dpkg-shlibdeps reads (see
# debian-root.sh for the cache). Nothing in it is run, so nothing needs
# emulation: it takes under a minute. Prints its path.
# Usage: arm64-root.sh
set -eu
here=$(dirname "$0")
. "$here/lib/cache-paths.sh"
exec "$here/roots/debian-root.sh" --unpacked bookworm arm64 "$KEYCOMPARE_ARM64_SYSROOT_NAME" \
    qt6-base-dev qt6-base-private-dev libhwy-dev libgtest-dev libwayland-dev libgl-dev libcli11-dev nlohmann-json3-dev
