#!/bin/sh
# Has lintian check a Debian package, of any architecture: any error or
# warning fails. The package is the same whoever makes it: CPack writes
# every entry as root's, and of the packager only the umask could reach it,
# which repackage-check.sh varies. Lintian runs as an ordinary user, from a
# folder it may read: as root it warns against itself, and that would be its
# only output.
# Usage: lintian-check.sh PACKAGE
set -eu
deb=$(realpath "$1")
. "$(dirname "$0")/../lib/signals.sh"
lintdir=$(mktemp -d)
on_exit 'rm -rf "$lintdir"'
chmod 755 "$lintdir"
cp "$deb" "$lintdir/"
# Its own scratch files go in that folder too, which goes however this ends.
mkdir "$lintdir/scratch"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
    as_user="setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env"
    chown nobody:nogroup "$lintdir/scratch"
fi
$as_user env TMPDIR="$lintdir/scratch" lintian --fail-on error,warning "$lintdir/$(basename "$deb")" ||
    { echo "FAIL: lintian found errors or warnings in $(basename "$deb")"; exit 1; }
echo "PASS: lintian finds no error or warning in $(basename "$deb")"
