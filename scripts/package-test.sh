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
# the end; all else runs as the user who runs this.
# Usage: package-test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
root=""
cleanup() {
    [ -z "$root" ] || "$here/as-root.sh" rm -rf --one-file-system "$root"
    rm -rf "$work"
}
trap cleanup EXIT

deb=$(cd "$build" && umask 0002 && cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[ -f "$deb" ] || { echo "FAIL: cpack made no package"; exit 1; }
"$here/repackage-check.sh" "$build" DEB "$deb" 0022

"$here/lintian-check.sh" "$deb"

# A copy of the cached clean root, so that every run installs afresh.
clean=$("$here/debian-root.sh" bookworm "$arch" "bookworm-$arch-clean")
root=$(mktemp -d "${TMPDIR:-/var/tmp}/keycompare-debian12.XXXXXX")
"$here/as-root.sh" cp -a "$clean/." "$root"
cp "$deb" "$root/tmp/keycompare.deb"
"$here/as-root.sh" "$here/debian-chroot.sh" "$root" sh -c \
    'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/keycompare.deb' >/dev/null
for file in applications/keycompare.desktop metainfo/keycompare.metainfo.xml \
    icons/hicolor/scalable/apps/keycompare.svg man/man1/KeyCompare.1.gz doc/keycompare/copyright; do
    [ -f "$root/usr/share/$file" ] || { echo "FAIL: the package did not install /usr/share/$file"; exit 1; }
done
"$here/keycmp-check.sh" "$here/as-root.sh" "$here/debian-chroot.sh" "$root" /usr/bin/keycmp
grep -qx 'Name=Key Compare' "$root/usr/share/applications/keycompare.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/keycompare.desktop")

# The menu starts the program by the Exec line; so does this.
cat >"$work/start-installed.sh" <<SCRIPT
#!/bin/sh
exec "$here/as-root.sh" "$here/debian-chroot.sh" "$root" env DISPLAY="\$DISPLAY" HOME=/tmp sh -c 'cd /tmp && exec $exec_line'
SCRIPT
chmod +x "$work/start-installed.sh"
"$here/with-xvfb.sh" "$here/../tests/display/smoke.sh" "$work/start-installed.sh" 577x613 "$build/artifacts/installed-window.png"
echo "package: $(basename "$deb") is lintian-clean, installs on a clean Debian 12 with its metainfo, manual page and copyright, and starts from its menu entry"
