#!/bin/sh
# Starts the program installed in a Debian root, as a test's PROGRAM: in the
# root, as root there (through as-root.sh), on the X display in $DISPLAY,
# with HOME in /tmp. The command line is the one the menu or a person would
# use; the program starts in the test's own folder when that folder is bound
# into the root at the same path, in /tmp otherwise. A stop of this script
# reaches the program (as-root.sh passes it on).
# Usage: start-installed.sh
#   with KEYCOMPARE_INSTALLED_ROOT=ROOT, KEYCOMPARE_INSTALLED_COMMAND="COMMAND
#   LINE", and KEYCOMPARE_INSTALLED_BIND=FOLDER to bind FOLDER into the root
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$KEYCOMPARE_INSTALLED_ROOT
bind=${KEYCOMPARE_INSTALLED_BIND:-}
folder=/tmp
case $PWD/ in "${bind:-/nowhere}"/*) folder=$PWD ;; esac
# The command line is split into words as a desktop entry's Exec line is.
# shellcheck disable=SC2016
exec "$here/../lib/as-root.sh" "$here/debian-chroot.sh" --x11 ${bind:+--bind "$bind"} "$root" \
    env DISPLAY="$DISPLAY" HOME=/tmp sh -c 'cd "$1" && exec $2' sh "$folder" "$KEYCOMPARE_INSTALLED_COMMAND"
