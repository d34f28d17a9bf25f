#!/bin/sh
# Installs what building, running and testing Key Compare needs, on Debian 12
# or 13 and on any architecture Debian ships; packages already present are
# left as they are. Installing needs root: apt and the Windows toolchain's
# installing get it through as-root.sh (sudo, for another user), and only
# when there is something to install.
# Usage: install-deps.sh [GROUP...]   groups: build tests sanitizers packaging
# foreign windows; all of them by default (windows only on x86-64). Naming
# the windows group also builds the Windows toolchain (windows-toolchain.sh);
# by default it is left to run-tests.sh, which builds it beside the Linux
# stages rather than before them all.
#        install-deps.sh --packages GROUP   prints the packages a group names
#        (check-deps.sh checks them against the tools the stages call).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
arch=$(dpkg --print-architecture)

# Building and running; CLI11 and nlohmann-json are header-only, and the
# Windows build takes them from here too.
build="cmake ninja-build g++ pkgconf dpkg-dev qt6-base-dev qt6-base-private-dev libwayland-dev libgl-dev libhwy-dev libcli11-dev nlohmann-json3-dev fonts-liberation"
# Tests: GoogleTest, a real X server and the tools that drive it, a window
# manager, a headless Wayland compositor with Qt's Wayland plugin, the
# accessibility bus with a client of it and a screen reader (Orca), the
# validators of the desktop entry and its metainfo, newuidmap, through which
# a normal user's tests run as root of a user namespace, ps, by which the
# test command finds what a stage started, to stop it, and the engines that
# keycmp's shards are tested on: GNU parallel, and a one-node Slurm cluster
# (munge, its daemons and its commands; ip for the cluster's own network).
tests="libgtest-dev xvfb xdotool x11-utils xclip uidmap imagemagick openbox weston qt6-wayland at-spi2-core python3-pyatspi orca appstream desktop-file-utils procps parallel munge slurmctld slurmd slurm-client iproute2"
# Sanitizers and the fuzzer: clang and its run-time, whose package carries
# clang's major version, so it is looked up below.
sanitizers="clang"
# The Debian package (CPack reads its dependencies off the executable with
# file), lintian, faketime to package it again an hour later, and the clean
# roots of other releases and architectures.
packaging="file lintian faketime mmdebstrap"
# An x86-64 machine also proves the arm64 build: cross-compiled (its presets
# use Ninja), then run under emulation, in arm64 roots too, which mmdebstrap
# makes only with arch-test (one of its Recommends, which are not installed).
foreign=""
[ "$arch" = amd64 ] && foreign="qemu-user-static binfmt-support g++-aarch64-linux-gnu ninja-build arch-test"
# The Windows build: MinGW-w64, the host's Qt tools (moc, rcc, uic) and the
# source packages' tools for the static Qt, Highway and GoogleTest that
# windows-toolchain.sh builds; Wine and its Windows fonts to run what it
# builds, NSIS for the installer, the icon's converters, xmllint, which
# reads the executable's manifest, osslsigncode with openssl for the
# optional signing and its test, and faketime to package them again an hour
# later. Wine runs x86-64 programs on an x86-64 machine only.
windows="cmake ninja-build dpkg-dev xz-utils qt6-base-dev libhwy-dev libgtest-dev libcli11-dev nlohmann-json3-dev g++-mingw-w64-x86-64-posix wine wine64 fonts-wine nsis librsvg2-bin icoutils binutils-mingw-w64-x86-64 libxml2-utils osslsigncode openssl faketime"

missing_of() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$package"
    done
}

if [ "${1:-}" = --packages ]; then
    case ${2:-} in
        build | tests | sanitizers | packaging | foreign | windows) eval "echo \$$2" ;;
        *) echo "unknown package group: ${2:-}" >&2 && exit 2 ;;
    esac
    exit 0
fi

default_groups="build tests sanitizers packaging foreign"
[ "$arch" = amd64 ] && default_groups="$default_groups windows"
groups=${*:-$default_groups}
wanted=""
toolchain_wanted=no
case " ${*:-} " in *" windows "*) toolchain_wanted=yes ;; esac
for group in $groups; do
    case $group in
        build) wanted="$wanted $build" ;;
        tests) wanted="$wanted $tests" ;;
        sanitizers) wanted="$wanted $sanitizers" ;;
        packaging) wanted="$wanted $packaging" ;;
        foreign) wanted="$wanted $foreign" ;;
        windows)
            [ "$arch" = amd64 ] || { echo "install-deps.sh: the Windows build needs an x86-64 machine (Wine runs its tests)" >&2 && exit 2; }
            wanted="$wanted $windows"
            ;;
        *) echo "unknown package group: $group" >&2 && exit 2 ;;
    esac
done
runtime_wanted=no
case " $groups " in *" sanitizers "*) runtime_wanted=yes ;; esac

# shellcheck disable=SC2086
missing=$(missing_of $wanted)
runtime_missing=no
[ "$runtime_wanted" = yes ] && ! dpkg-query -W 'libclang-rt-*-dev' >/dev/null 2>&1 && runtime_missing=yes
toolchain_missing=no
[ "$toolchain_wanted" = yes ] && ! "$here/windows-toolchain.sh" --check 2>/dev/null && toolchain_missing=yes

[ -n "$missing" ] || [ "$runtime_missing" = yes ] || [ "$toolchain_missing" = yes ] || exit 0
# apt and the toolchain's installing are the steps that need root.
apt() { "$here/lib/as-root.sh" env DEBIAN_FRONTEND=noninteractive apt-get "$@"; }
if [ -n "$missing" ] || [ "$runtime_missing" = yes ]; then
    apt update -qq
fi
if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    apt install -y -qq --no-install-recommends $missing
fi
if [ "$runtime_wanted" = yes ]; then
    clang_major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
    runtime=$(missing_of "libclang-rt-$clang_major-dev")
    if [ -n "$runtime" ]; then
        # shellcheck disable=SC2086
        apt install -y -qq --no-install-recommends $runtime
    fi
fi
if [ "$toolchain_missing" = yes ]; then
    "$here/lib/as-root.sh" "$here/windows-toolchain.sh"
fi
