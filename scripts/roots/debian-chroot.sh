#!/bin/sh
# Runs a command in a Debian root as root, with the machine's name
# resolution and /proc, and what the options add:
#   --x11               the X servers' socket folder, so that a program in
#                       the root shows its windows on a display of this
#                       machine;
#   --bind PATH         a folder of this machine at the same path inside;
#   --bind-at PATH IN   a folder of this machine at IN inside;
#   --ro-bind-at PATH IN  the same, read-only;
#   --dev               this machine's /dev;
#   --tmpfs             an empty /tmp on a memory file system.
# The mounts are made in that order, and live in a mount namespace of their
# own: they end with the command however it ends, and are never seen
# outside it. A mount point whose path in the root goes through a symbolic
# link is refused, before anything is made on that path; name resolution is
# written as a file of the root's own, never through a link it holds.
# Usage: debian-chroot.sh [OPTION]... ROOT COMMAND [ARGUMENT...]
#        (as root: through as-root.sh)
set -eu
mounts=""
while :; do
    case ${1:-} in
        --x11) mounts="$mounts x11" && shift ;;
        --bind) mounts="$mounts bind:$2:$2" && shift 2 ;;
        --bind-at) mounts="$mounts bind:$2:$3" && shift 3 ;;
        --ro-bind-at) mounts="$mounts ro-bind:$2:$3" && shift 3 ;;
        --dev) mounts="$mounts dev" && shift ;;
        --tmpfs) mounts="$mounts tmpfs" && shift ;;
        *) break ;;
    esac
done
root=$(realpath "$1")
shift
[ "$root" != / ] || { echo "debian-chroot.sh: / is not a Debian root to enter" >&2; exit 1; }
cp --remove-destination /etc/resolv.conf "$root/etc/resolv.conf"
# The first X server on this machine may not have made its folder yet.
case " $mounts " in *" x11 "*) [ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix ;; esac

# The inner script takes its values as arguments, hence the single quotes.
# shellcheck disable=SC2016
exec unshare --mount --propagation private sh -euc '
    root=$1 mounts=$2
    shift 2
    # The path IN of the root, made as a folder one part at a time, each
    # part checked before anything is made in it: a path with a "..", which
    # leads out, or through a symbolic link, which may, is refused.
    inside() {
        case /$1/ in
            */../*) echo "debian-chroot.sh: $1 in $root leads out of it" >&2 && exit 1 ;;
        esac
        path=$root rest=${1#/}
        while [ -n "$rest" ]; do
            part=${rest%%/*}
            rest=${rest#"$part"} && rest=${rest#/}
            path="$path/$part"
            [ ! -L "$path" ] || { echo "debian-chroot.sh: $1 in $root goes through the symbolic link $path" >&2 && exit 1; }
            [ -d "$path" ] || mkdir "$path"
        done
        echo "$path"
    }
    # Each mount point is made, or refused, before its mount runs.
    at=$(inside /proc)
    mount -t proc proc "$at"
    for mount in $mounts; do
        case $mount in
            x11) at=$(inside /tmp/.X11-unix)
                mount --bind /tmp/.X11-unix "$at" ;;
            bind:*) from=${mount#bind:}
                at=$(inside "${from#*:}")
                mount --bind "${from%%:*}" "$at" ;;
            ro-bind:*) from=${mount#ro-bind:}
                at=$(inside "${from#*:}")
                mount -o bind,ro "${from%%:*}" "$at" ;;
            dev) at=$(inside /dev)
                mount --rbind /dev "$at" ;;
            tmpfs) at=$(inside /tmp)
                mount -t tmpfs tmpfs "$at" ;;
        esac
    done
    exec chroot "$root" "$@"
' sh "$root" "$mounts" "$@"
