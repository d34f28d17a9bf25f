#!/bin/sh
# Installs the arm64 package as a person installs a downloaded one, with
# apt, into a copy of a cached arm64 Debian 12 root, and runs the
# installed /usr/bin/KeyCompare from that root, under qemu-user, on an Xvfb
# display of this machine: its window's size, then the real-input test of
# tests/display/e2e.sh (both keys through the real file-open dialog, a
# compare to its exact report, keyf.txt byte for byte, the error boxes),
# with screenshots in BUILD_DIR/artifacts.
#
# The cached root is the clean one with the package's dependencies (what it
# depends on and recommends, and what those recommend in turn) installed by
# apt from the archive, as apt installs the package with them, and is made
# anew whenever they change: under emulation apt takes five to ten minutes
# to install them, which every run would spend again. Apt then checks that
# the package's dependencies, with their versions, are there, and installs
# the package itself.
#
# The root's copy and the files of the run are made in a folder outside the
# build tree, removed at the end however the script ends; only the
# screenshots are left, in BUILD_DIR. Only apt and the program in the root
# run as root (through as-root.sh); Xvfb, xdotool and the tests run as the
# user who runs this.
# Usage: arm64-install-test.sh BUILD_DIR PACKAGE
set -eu
build=$(cd "$1" && pwd)
deb=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/signals.sh"
needs=$(dpkg-deb -f "$deb" Depends Recommends | sed 's/^[A-Za-z]*: //' | tr ',' '\n' |
    sed 's/(.*)//; s/|.*//; s/ //g' | sort -u)
"$here/../roots/debian-root.sh" bookworm arm64 bookworm-arm64-clean >/dev/null
work=$(mktemp -d "${TMPDIR:-/var/tmp}/keycompare-arm64.XXXXXX")
on_exit '"$here/../lib/as-root.sh" "$here/../roots/remove-root.sh" "$work/root" && rm -rf --one-file-system "$work"'
# shellcheck disable=SC2086
root=$("$here/../roots/debian-root.sh" --from bookworm-arm64-clean --recommends --copy "$work/root" \
    bookworm arm64 bookworm-arm64-keycompare-deps $needs)
"$here/../roots/root-install.sh" "$root" "$deb"
echo "PASS: apt-get install ./$(basename "$deb") into a Debian 12 arm64 root that had only its dependencies"
"$here/../lib/keycmp-check.sh" "$here/../lib/as-root.sh" "$here/../roots/debian-chroot.sh" "$root" /usr/bin/keycmp

# The tests make their files in a folder that the root sees at the same
# path as this machine, and only there, and give the program their paths as
# this machine names them.
files="$work/files"
mkdir -p "$files" "$build/artifacts"
cd "$files"
export TMPDIR="$files" KEYCOMPARE_INSTALLED_ROOT="$root" KEYCOMPARE_INSTALLED_COMMAND=/usr/bin/KeyCompare KEYCOMPARE_INSTALLED_BIND="$files"
"$here/../displays/with-xvfb.sh" "$here/../../tests/display/smoke.sh" "$here/../roots/start-installed.sh" 577x613 "$build/artifacts/installed-window.png"
"$here/../displays/with-xvfb.sh" "$here/../../tests/display/e2e.sh" "$here/../roots/start-installed.sh" "$build/artifacts"
