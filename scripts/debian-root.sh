#!/bin/sh
# Makes, or reuses, a minimal Debian root of a given release and
# architecture with the named packages installed, from the machine's own
# mirror, and prints its path. Roots are kept in a cache folder that outlives
# the build tree ($KEYCOMPARE_ROOTS, /var/cache/keycompare/roots by default),
# so later stages and later runs start from them; a root is made anew when
# its package list changes. A caller that needs a clean root copies it.
# mmdebstrap makes the bare root; apt in it then installs the named packages,
# as on any Debian system, so the root keeps apt's own defaults.
# A foreign architecture runs under qemu-user through binfmt_misc. With
# --from, the root starts as a copy of another cached root, BASE, of the same
# suite and architecture, and is made anew when that one changes; with
# --recommends, the packages come with what they recommend, as apt installs
# them by default. With --unpacked, the named packages and those they depend
# on are only unpacked, with merged /usr as in a Debian 12 root, and recorded
# in the root's package database (unpacked-root-database.sh): a root to build
# against, made natively, since no maintainer script runs. Only the making
# of a root needs root: run by another user, this runs itself again through
# sudo then.
# Usage: debian-root.sh [--from BASE] [--recommends | --unpacked] SUITE ARCH NAME [PACKAGE...]
set -eu
options=""
base=""
recommends=false
unpacked=false
while :; do
    case ${1:-} in
        --from) base=$2 && options="$options $1 $2" && shift 2 ;;
        --recommends) recommends=true && options="$options $1" && shift ;;
        --unpacked) unpacked=true && options="$options $1" && shift ;;
        *) break ;;
    esac
done
suite=$1
arch=$2
name=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
cache=${KEYCOMPARE_ROOTS:-/var/cache/keycompare/roots}
root="$cache/$name"
want="$suite $arch $*"
[ "$recommends" = false ] || want="$want, with what they recommend"
[ "$unpacked" = false ] || want="$want, unpacked only"
[ -z "$base" ] || want="$want, from $base: $(cat "$cache/$base.stamp")"
log="$cache/$name.log"

if [ "$(cat "$root.stamp" 2>/dev/null)" != "$want" ]; then
    # shellcheck disable=SC2086
    [ "$(id -u)" -eq 0 ] || exec "$here/as-root.sh" "$0" $options "$suite" "$arch" "$name" "$@"
    mkdir -p "$cache"
    if [ "$arch" != "$(dpkg --print-architecture)" ] && [ "$unpacked" = false ]; then
        "$here/enable-binfmt.sh" "$arch"
    fi
    rm -rf "$root" "$root.stamp"
    if [ -n "$base" ]; then
        cp -a "$cache/$base" "$root"
        : >"$log"
    elif [ "$unpacked" = true ]; then
        # The hooks' commands take the root as their first argument.
        # shellcheck disable=SC2016
        mmdebstrap --mode=root --variant=extract --architectures="$arch" --include="$(echo "$@" | tr ' ' ,)" \
            --setup-hook='for dir in bin sbin lib; do ln -s "usr/$dir" "$1/$dir" && mkdir -p "$1/usr/$dir"; done' \
            --extract-hook="$here/unpacked-root-database.sh" \
            "$suite" "$root" "$("$here/debian-mirror.sh")" >"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    else
        mmdebstrap --mode=root --variant=minbase --architectures="$arch" \
            "$suite" "$root" "$("$here/debian-mirror.sh")" >"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    fi
    if [ $# -gt 0 ] && [ "$unpacked" = false ]; then
        cp /etc/resolv.conf "$root/etc/resolv.conf"
        chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o APT::Install-Recommends="$0" "$@" && apt-get clean' \
            "$recommends" "$@" >>"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    fi
    echo "$want" >"$root.stamp"
fi
echo "$root"
