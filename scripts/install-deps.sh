#!/bin/sh
# Installs what building, running and testing Key Compare needs, on Debian 12
# or 13 and on any architecture Debian ships. Run as root (or through sudo);
# packages already present are left as they are.
# Usage: install-deps.sh [GROUP...]   groups: build tests sanitizers packaging
# foreign; all of them by default.
set -eu
export DEBIAN_FRONTEND=noninteractive
arch=$(dpkg --print-architecture)

# Building and running.
build="cmake g++ make pkgconf dpkg-dev qt6-base-dev qt6-base-private-dev libwayland-dev libgl-dev libhwy-dev fonts-liberation"
# Tests: GoogleTest, a real X server and the tools that drive it, a window
# manager, a headless Wayland compositor with Qt's Wayland plugin, the
# accessibility bus with a client of it, and the validators of the desktop
# entry and its metainfo.
tests="libgtest-dev xvfb xdotool x11-utils xclip imagemagick openbox weston qt6-wayland at-spi2-core python3-pyatspi appstream desktop-file-utils"
# Sanitizers and the fuzzer: clang and its run-time, whose package carries
# clang's major version, so it is looked up below.
sanitizers="clang"
# The Debian package (CPack reads its dependencies off the executable with
# file), lintian, and the clean roots of other releases and architectures.
packaging="file lintian debootstrap"
# An x86-64 machine also proves the arm64 build: cross-compiled, then run
# under emulation.
foreign=""
[ "$arch" = amd64 ] && foreign="qemu-user-static binfmt-support g++-aarch64-linux-gnu"

missing_of() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$package"
    done
}

groups=${*:-build tests sanitizers packaging foreign}
wanted=""
for group in $groups; do
    case $group in
        build) wanted="$wanted $build" ;;
        tests) wanted="$wanted $tests" ;;
        sanitizers) wanted="$wanted $sanitizers" ;;
        packaging) wanted="$wanted $packaging" ;;
        foreign) wanted="$wanted $foreign" ;;
        *) echo "unknown package group: $group" >&2 && exit 2 ;;
    esac
done
runtime_wanted=no
case " $groups " in *" sanitizers "*) runtime_wanted=yes ;; esac

# shellcheck disable=SC2086
missing=$(missing_of $wanted)
if [ -n "$missing" ] || { [ "$runtime_wanted" = yes ] && ! dpkg-query -W 'libclang-rt-*-dev' >/dev/null 2>&1; }; then
    apt-get update -qq
fi
if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
[ "$runtime_wanted" = yes ] || exit 0
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
runtime=$(missing_of "libclang-rt-$clang_major-dev")
if [ -n "$runtime" ]; then
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $runtime
fi
