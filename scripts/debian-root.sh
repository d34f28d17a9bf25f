#!/bin/sh
# Makes, or reuses, a minimal Debian root of a given release and
# architecture with the named packages installed, from the machine's own
# mirror, and prints its path. Roots are kept in a cache folder that outlives
# the build tree ($KEYCOMPARE_ROOTS, /var/cache/keycompare/roots by default),
# so later stages and later runs start from them; a root is made anew when
# its package list changes. A caller that needs a clean root copies it.
# A foreign architecture runs under qemu-user through binfmt_misc. Only the
# making of a root needs root: run by another user, this runs itself again
# through sudo then.
# Usage: debian-root.sh SUITE ARCH NAME [PACKAGE...]
set -eu
suite=$1
arch=$2
name=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
cache=${KEYCOMPARE_ROOTS:-/var/cache/keycompare/roots}
root="$cache/$name"
want="$suite $arch $*"
log="$cache/$name.log"

if [ "$(cat "$root.stamp" 2>/dev/null)" != "$want" ]; then
    [ "$(id -u)" -eq 0 ] || exec "$here/as-root.sh" "$0" "$suite" "$arch" "$name" "$@"
    mkdir -p "$cache"
    if [ "$arch" != "$(dpkg --print-architecture)" ]; then
        "$here/enable-binfmt.sh" "$arch"
    fi
    rm -rf "$root" "$root.stamp"
    debootstrap --variant=minbase --arch="$arch" "$suite" "$root" "$("$here/debian-mirror.sh")" >"$log" 2>&1 ||
        { tail -n 20 "$log" >&2; exit 1; }
    if [ $# -gt 0 ]; then
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" && apt-get clean' sh "$@" >>"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    fi
    echo "$want" >"$root.stamp"
fi
echo "$root"
