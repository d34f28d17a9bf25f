#!/bin/sh
# Builds the Debian package, installs it with apt into a clean Debian 12
# (bookworm) root made by debootstrap, and starts the program there the way
# the application menu does, from the Exec line of its desktop entry, on an
# Xvfb display. Usage: package-test.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root="$build/debian12-root"

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/keycompare_*_amd64.deb)

if [ ! -x "$root/usr/bin/apt-get" ]; then
    rm -rf "$root"
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$build/debootstrap.log" 2>&1 ||
        { tail -n 20 "$build/debootstrap.log"; exit 1; }
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/keycompare.deb"
mkdir -p "$root/tmp/.X11-unix"
mount -t proc proc "$root/proc"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
trap 'umount "$root/tmp/.X11-unix" 2>/dev/null || true; umount "$root/proc" 2>/dev/null || true' EXIT

chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/keycompare.deb' >/dev/null
test -f "$root/usr/share/applications/keycompare.desktop"
test -f "$root/usr/share/icons/hicolor/scalable/apps/keycompare.svg"
grep -qx 'Name=Key Compare' "$root/usr/share/applications/keycompare.desktop"
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/keycompare.desktop")

# The menu starts the program by the Exec line; so does this.
cat >"$build/start-installed.sh" <<SCRIPT
#!/bin/sh
exec chroot "$root" env DISPLAY="\$DISPLAY" HOME=/tmp sh -c 'cd /tmp && exec $exec_line'
SCRIPT
chmod +x "$build/start-installed.sh"
"$here/with-xvfb.sh" "$here/../tests/display/smoke.sh" "$build/start-installed.sh" 577x613 "$build/artifacts/installed-window.png"
echo "package: $(basename "$deb") installs on a clean Debian 12 and starts from its menu entry"
