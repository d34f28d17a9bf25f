#!/bin/sh
# Makes, or reuses, the arm64 Debian 12 root that the arm64 build compiles
# against and links with: the development packages of the program's
# libraries, for arm64, added to the clean arm64 root (see debian-root.sh
# for the cache). Prints its path.
# Usage: arm64-root.sh
set -eu
here=$(dirname "$0")
"$here/roots/debian-root.sh" bookworm arm64 bookworm-arm64-clean >/dev/null
exec "$here/roots/debian-root.sh" --from bookworm-arm64-clean bookworm arm64 bookworm-arm64-dev \
    qt6-base-dev qt6-base-private-dev libhwy-dev libgtest-dev libwayland-dev libgl-dev
