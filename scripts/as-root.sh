#!/bin/sh
# Runs one command as root: as it is when this is root, through sudo
# otherwise, so that a stage asks for root for the steps that need it alone
# (making a clean Debian root, its mounts and chroot, the Windows toolchain's
# cache) and all else it does
# stays the user's. sudo clears the environment; the variables that steer
# those steps are handed on.
# Usage: as-root.sh COMMAND [ARGUMENT...]
set -eu
if [ "$(id -u)" -eq 0 ]; then
    exec "$@"
fi
if ! command -v sudo >/dev/null 2>&1; then
    echo "as-root.sh: this step needs root, and there is no sudo: run it as root: $*" >&2
    exit 1
fi
exec sudo -- env ${KEYCOMPARE_ROOTS:+KEYCOMPARE_ROOTS="$KEYCOMPARE_ROOTS"} \
    ${KEYCOMPARE_WINDOWS_CACHE:+KEYCOMPARE_WINDOWS_CACHE="$KEYCOMPARE_WINDOWS_CACHE"} "$@"
