#!/bin/sh
# dpkg-shlibdeps for a program built against a Debian root of another
# architecture (the arm64 build): the libraries it needs, and the packages
# they come from, are those of the root, at the paths its package database
# gives them. In a mount namespace of its own, where this machine's folder of
# that architecture's libraries (which holds only the cross tools' own
# files) shows the root's, dpkg-shlibdeps reads the root's database, with
# that architecture's objdump.
# Usage: root-shlibdeps.sh ROOT ARCH [dpkg-shlibdeps arguments...]
set -eu
root=$1
arch=$2
shift 2
multiarch=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
[ -d "/usr/lib/$multiarch" ] || { echo "root-shlibdeps.sh: no /usr/lib/$multiarch to show the root's libraries in" >&2; exit 1; }
# The inner script takes its values as arguments, hence the single quotes.
# shellcheck disable=SC2016
DEB_HOST_ARCH=$arch exec unshare --map-root-user --mount sh -euc '
    root=$1 multiarch=$2
    shift 2
    mount --bind "$root/usr/lib/$multiarch" "/usr/lib/$multiarch"
    exec dpkg-shlibdeps --admindir="$root/var/lib/dpkg" "$@"
' sh "$root" "$multiarch" "$@"
