#!/bin/sh
# Installs the arm64 package as a person installs a downloaded one, with
# apt, into a copy of a cached arm64 Debian 12 root, and runs the
# installed /usr/bin/KeyCompare from that root, under qemu-user, on an Xvfb
# display of this machine: its window's size, then the real-input test of
# tests/display/e2e.sh (both keys through the real file-open dialog, a
# compare to its exact report, keyf.txt byte for byte, the error boxes),
# with screenshots in BUILD_DIR/artifacts. The mounts live in a mount
# namespace of their own, so they end with this script however it ends.
#
# The cached root is the clean one with the package's dependencies (what it
# depends on and recommends, and what those recommend in turn) installed by
# apt from the archive, as apt installs the package with them, and is made
# anew whenever they change: under emulation apt takes five to ten minutes
# to install them, which every run would spend again. Apt then checks that
# the package's dependencies, with their versions, are there, and installs
# the package itself.
#
# The root and the files of the run are made in a folder outside the build
# tree, removed at the end; only the screenshots are left, in BUILD_DIR.
# Usage: arm64-install-test.sh BUILD_DIR PACKAGE   (as root)
set -eu
build=$(cd "$1" && pwd)
deb=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
needs=$(dpkg-deb -f "$deb" Depends Recommends | sed 's/^[A-Za-z]*: //' | tr ',' '\n' |
    sed 's/(.*)//; s/|.*//; s/ //g' | sort -u)
"$here/debian-root.sh" bookworm arm64 bookworm-arm64-clean >/dev/null
# shellcheck disable=SC2086
base=$("$here/debian-root.sh" --from bookworm-arm64-clean --recommends bookworm arm64 bookworm-arm64-keycompare-deps $needs)

# The mounts are made in the namespace below, so none is left when the
# copy is removed.
work=$(mktemp -d /var/tmp/keycompare-arm64.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
root="$work/root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
# The tests make their files in a folder that the root sees at the same
# path as this machine, and only there, and give the program their paths as
# this machine names them.
files="$work/files"
mkdir -p "$files" "$root$files"
# The X servers' sockets, which the first server on this machine may not
# have made yet.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix
mkdir -p "$root/tmp/.X11-unix"

cat >"$work/start-installed.sh" <<SCRIPT
#!/bin/sh
exec chroot "$root" env DISPLAY="\$DISPLAY" HOME=/tmp sh -c 'cd "\$1" && exec /usr/bin/KeyCompare' sh "\$PWD"
SCRIPT
chmod +x "$work/start-installed.sh"

# The inner script takes its values as arguments, hence the single quotes.
# shellcheck disable=SC2016
unshare --mount --propagation private sh -eu -c '
    work=$1 here=$2 shots=$3 deb=$4
    root=$work/root files=$work/files
    mount -t proc proc "$root/proc"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    mount --bind "$files" "$root$files"
    chroot "$root" sh -c "cd /tmp && apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./$deb" >"$work/install.log" 2>&1 ||
        { tail -n 20 "$work/install.log"; echo "FAIL: apt-get install ./$deb"; exit 1; }
    echo "PASS: apt-get install ./$deb into a Debian 12 arm64 root that had only its dependencies"
    "$here/keycmp-check.sh" chroot "$root" /usr/bin/keycmp
    cd "$files"
    export TMPDIR="$files"
    "$here/with-xvfb.sh" "$here/../tests/display/smoke.sh" "$work/start-installed.sh" 577x613 "$shots/installed-window.png"
    "$here/with-xvfb.sh" "$here/../tests/display/e2e.sh" "$work/start-installed.sh" "$shots"
' sh "$work" "$here" "$build/artifacts" "$(basename "$deb")"
