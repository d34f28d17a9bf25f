#!/bin/sh
# Runs a command in a Debian root as root, with the machine's name
# resolution, /proc, and the X servers' socket folder, so that a program
# there shows its windows on a display of this machine. The mounts live in a
# mount namespace of their own: they end with the command however it ends.
# Usage: debian-chroot.sh ROOT COMMAND [ARGUMENT...]   (as root)
set -eu
root=$1
shift
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The first X server on this machine may not have made its folder yet.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
mkdir -p "$root/tmp/.X11-unix"
# The command's arguments follow the inner script's own, hence the quotes.
# shellcheck disable=SC2016
exec unshare --mount --propagation private sh -euc '
    root=$1
    shift
    mount -t proc proc "$root/proc"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    exec chroot "$root" "$@"
' sh "$root" "$@"
