#!/bin/sh
# Installs what building, running and testing Key Compare needs, on Debian 12
# or 13 and on any architecture Debian ships. Run as root (or through sudo);
# packages already present are left as they are.
set -eu
export DEBIAN_FRONTEND=noninteractive
arch=$(dpkg --print-architecture)

# Building and running.
build="cmake g++ make dpkg-dev qt6-base-dev libgl-dev libhwy-dev fonts-liberation"
# Tests: GoogleTest, a real X server and the tools that drive it, and a
# headless Wayland compositor with Qt's Wayland plugin.
tests="libgtest-dev xvfb xdotool x11-utils xclip imagemagick weston qt6-wayland qt6-base-private-dev libwayland-dev"
# Sanitizers and the fuzzer: clang and its run-time, whose package carries
# clang's major version, so it is looked up below.
sanitizers="clang"
# Packaging checks and the clean roots of other releases and architectures.
packaging="lintian appstream desktop-file-utils debootstrap"
# An x86-64 machine also proves the arm64 build: cross-compiled, then run
# under emulation.
foreign=""
[ "$arch" = amd64 ] && foreign="qemu-user-static binfmt-support g++-aarch64-linux-gnu"

missing_of() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$package"
    done
}

# shellcheck disable=SC2086
missing=$(missing_of $build $tests $sanitizers $packaging $foreign)
if [ -n "$missing" ] || ! dpkg-query -W 'libclang-rt-*-dev' >/dev/null 2>&1; then
    apt-get update -qq
fi
if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
runtime=$(missing_of "libclang-rt-$clang_major-dev")
if [ -n "$runtime" ]; then
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $runtime
fi
