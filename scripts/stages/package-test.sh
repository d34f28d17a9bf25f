#!/bin/sh
# Builds the Debian package under umask 0002 (that of a user whose group is
# their own), checks that packaging the build again under another umask, in
# another folder and time zone and an hour later gives the same bytes, and
# has lintian check it (any error or warning fails); installs it with apt
# into a clean Debian 12 (bookworm) root of this machine's architecture,
# from the machine's own mirror, checks that its metainfo, manual page and
# copyright file are in place, and starts the program there the way the
# application menu does, from the Exec line of its desktop entry, on an
# Xvfb display.
# The clean root's copy is made outside the source tree, as root, and goes at
# the end, however the script ends; all else runs as the user who runs this.
# Usage: package-test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/signals.sh"
arch=$(dpkg --print-architecture)
work=$(mktemp -d "${TMPDIR:-/var/tmp}/keycompare-package.XXXXXX")
on_exit '"$here/../lib/as-root.sh" "$here/../roots/remove-root.sh" "$work/root" && rm -rf --one-file-system "$work"'

# cpack's whole output is kept, and shown when it makes no package.
(cd "$build" && umask 0002 && cpack -G DEB) >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; echo "FAIL: cpack failed"; exit 1; }
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$work/cpack.log")
[ -f "$deb" ] || { cat "$work/cpack.log"; echo "FAIL: cpack made no package"; exit 1; }
"$here/repackage-check.sh" "$build" DEB "$deb" 0022

"$here/lintian-check.sh" "$deb"

# A copy of the cached clean root, so that every run installs afresh. The
# work folder is the user's; the copy in it is root's.
root=$("$here/../roots/debian-root.sh" --copy "$work/root" bookworm "$arch" "bookworm-$arch-clean")
"$here/../roots/root-install.sh" "$root" "$deb"
for file in applications/keycompare.desktop metainfo/keycompare.metainfo.xml \
    icons/hicolor/scalable/apps/keycompare.svg man/man1/KeyCompare.1.gz doc/keycompare/copyright; do
    [ -f "$root/usr/share/$file" ] || { echo "FAIL: the package did not install /usr/share/$file"; exit 1; }
done
"$here/../lib/keycmp-check.sh" "$here/../lib/as-root.sh" "$here/../roots/debian-chroot.sh" "$root" /usr/bin/keycmp
grep -qx 'Name=Key Compare' "$root/usr/share/applications/keycompare.desktop"

# The menu starts the program by the Exec line; so does this.
KEYCOMPARE_INSTALLED_ROOT=$root
KEYCOMPARE_INSTALLED_COMMAND=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/keycompare.desktop")
export KEYCOMPARE_INSTALLED_ROOT KEYCOMPARE_INSTALLED_COMMAND
"$here/../displays/with-xvfb.sh" "$here/../../tests/display/smoke.sh" "$here/../roots/start-installed.sh" 577x613 "$build/artifacts/installed-window.png"
echo "package: $(basename "$deb") is lintian-clean, installs on a clean Debian 12 with its metainfo, manual page and copyright, and starts from its menu entry"
