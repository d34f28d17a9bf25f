#!/bin/sh
# Makes, or reuses, a minimal Debian root of a given release and
# architecture with the named packages installed, from the machine's own
# mirror, and prints its path. Roots are kept in a cache folder that outlives
# the build tree ($KEYCOMPARE_ROOTS; see lib/cache-paths.sh),
# so later stages and later runs start from them; a root is made anew when
# its package list changes. With --copy DEST, the root is copied to DEST, a
# folder that does not exist yet, for a caller that needs a clean root of its
# own, and DEST is printed.
# mmdebstrap makes the bare root; apt in it then installs the named packages,
# as on any Debian system, so the root keeps apt's own defaults. mmdebstrap
# runs in its root mode inside mount and process namespaces of its own, so
# that its mounts and the maintainer scripts' processes end with it, however
# it ends, and none is left in this machine's namespace for a later removal
# to descend into. (Its unshare mode, run as root, would unshare the same
# namespaces, but it leaves the root's /dev without device nodes, which every
# later entry into the root would then have to bind.)
# A foreign architecture runs under qemu-user through binfmt_misc. With
# --from, the root starts as a copy of another cached root, BASE, of the same
# suite and architecture, and is made anew when that one changes; with
# --recommends, the packages come with what they recommend, as apt installs
# them by default. With --unpacked, the named packages and those they depend
# on are only unpacked, with merged /usr as in a Debian 12 root, and recorded
# in the root's package database (unpacked-root-database.sh): a root to build
# against, made natively, since no maintainer script runs. The making and
# the copying take the cache's lock, so that
# two runs never make a root at once, nor copy one while it is made again.
# They need root, which a user's run gets through as-root.sh.
# Every root made here, and every copy, has its mark beside it, ROOT.stamp,
# before anything of it is made: empty while a root is made, what it holds
# once it is; remove-root.sh removes nothing without it. A copy's path is
# also added to the file $KEYCOMPARE_ROOT_COPIES, where run-tests.sh sets
# one, for it to remove the copies of a stage that was killed.
# Usage: debian-root.sh [--from BASE] [--recommends | --unpacked] [--copy DEST] SUITE ARCH NAME [PACKAGE...]
set -eu
arguments="$*"
base=""
recommends=false
unpacked=false
copy=""
while :; do
    case ${1:-} in
        --from) base=$2 && shift 2 ;;
        --recommends) recommends=true && shift ;;
        --unpacked) unpacked=true && shift ;;
        --copy) copy=$2 && shift 2 ;;
        *) break ;;
    esac
done
suite=$1
arch=$2
name=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/cache-paths.sh"
cache=$KEYCOMPARE_ROOTS
root="$cache/$name"
log="$cache/$name.log"

# The root's description, which its stamp holds once it is made.
wanted() {
    want="$suite $arch $*"
    [ "$recommends" = false ] || want="$want, with what they recommend"
    [ "$unpacked" = false ] || want="$want, unpacked only"
    [ -z "$base" ] || want="$want, from $base: $(cat "$cache/$base.stamp")"
    echo "$want"
}
made() { [ "$(cat "$root.stamp" 2>/dev/null)" = "$(wanted "$@")" ]; }

if made "$@" && [ -z "$copy" ]; then
    echo "$root"
    exit 0
fi
# shellcheck disable=SC2086
[ "$(id -u)" -eq 0 ] || exec "$here/../lib/as-root.sh" "$0" $arguments

mkdir -p "$cache"
exec 9>>"$cache/.lock"
flock 9
# Another run may have made it while this one waited for the lock.
if ! made "$@"; then
    if [ "$arch" != "$(dpkg --print-architecture)" ] && [ "$unpacked" = false ]; then
        "$here/enable-binfmt.sh" "$arch"
    fi
    "$here/remove-root.sh" "$root"
    : >"$root.stamp"
    if [ -n "$base" ]; then
        cp -a "$cache/$base" "$root"
        : >"$log"
    elif [ "$unpacked" = true ]; then
        # The hooks' commands take the root as their first argument.
        # shellcheck disable=SC2016
        unshare --mount --propagation private --pid --fork --kill-child \
            mmdebstrap --mode=root --variant=extract --architectures="$arch" --include="$(echo "$@" | tr ' ' ,)" \
            --setup-hook='for dir in bin sbin lib; do ln -s "usr/$dir" "$1/$dir" && mkdir -p "$1/usr/$dir"; done' \
            --extract-hook="$here/unpacked-root-database.sh" \
            "$suite" "$root" "$("$here/debian-mirror.sh")" >"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    else
        unshare --mount --propagation private --pid --fork --kill-child \
            mmdebstrap --mode=root --variant=minbase --architectures="$arch" \
            "$suite" "$root" "$("$here/debian-mirror.sh")" >"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    fi
    if [ $# -gt 0 ] && [ "$unpacked" = false ]; then
        # shellcheck disable=SC2016
        "$here/debian-chroot.sh" "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o APT::Install-Recommends="$0" "$@" && apt-get clean' \
            "$recommends" "$@" >>"$log" 2>&1 ||
            { tail -n 20 "$log" >&2; exit 1; }
    fi
    wanted "$@" >"$root.stamp"
fi
if [ -n "$copy" ]; then
    # cp would copy into a folder that is there already.
    [ ! -e "$copy" ] || { echo "debian-root.sh: $copy is there already" >&2; exit 1; }
    echo "a copy of $root: $(cat "$root.stamp")" >"$copy.stamp"
    [ -z "${KEYCOMPARE_ROOT_COPIES:-}" ] || echo "$copy" >>"$KEYCOMPARE_ROOT_COPIES"
    cp -a "$root" "$copy"
    echo "$copy"
else
    echo "$root"
fi
