#!/bin/sh
# Makes, or reuses, a minimal Debian root of a given release and
# architecture with the named packages installed, from the machine's own
# mirror, and prints its path. Roots are kept in a cache folder that outlives
# the build tree ($KEYCOMPARE_ROOTS, /var/cache/keycompare/roots by default),
# so later stages and later runs start from them; a root is made anew when
# its package list changes. A caller that needs a clean root copies it.
# mmdebstrap makes a root in one pass of apt, the named packages included.
# A root of another architecture than the machine's serves a cross build
# and its tests under qemu-user, which take its libraries alone: its
# packages and all they depend on are unpacked, and nothing of it runs, so
# it needs no emulator while it is made. Only the making of a root needs
# root: run by another user, this runs itself again through sudo then.
# Usage: debian-root.sh SUITE ARCH NAME [PACKAGE...]
set -eu
suite=$1
arch=$2
name=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
cache=${KEYCOMPARE_ROOTS:-/var/cache/keycompare/roots}
root="$cache/$name"
variant=minbase
[ "$arch" = "$(dpkg --print-architecture)" ] || variant=extract
want="mmdebstrap $variant $suite $arch $*"
log="$cache/$name.log"

if [ "$(cat "$root.stamp" 2>/dev/null)" != "$want" ]; then
    [ "$(id -u)" -eq 0 ] || exec "$here/as-root.sh" "$0" "$suite" "$arch" "$name" "$@"
    mkdir -p "$cache"
    rm -rf "$root" "$root.stamp"
    packages=$(echo "$@" | tr ' ' ',')
    mmdebstrap --mode=root --variant="$variant" --architectures="$arch" ${packages:+--include="$packages"} \
        "$suite" "$root" "$("$here/debian-mirror.sh")" >"$log" 2>&1 ||
        { tail -n 20 "$log" >&2; exit 1; }
    echo "$want" >"$root.stamp"
fi
echo "$root"
