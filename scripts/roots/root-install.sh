#!/bin/sh
# Installs a Debian package file into a Debian root with apt, as a person
# installs a downloaded one, so that apt fetches and checks its
# dependencies; apt's output is shown when it fails.
# Usage: root-install.sh ROOT PACKAGE   (runs apt in the root through as-root.sh)
set -eu
root=$1
deb=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/signals.sh"
log=$(mktemp)
on_exit 'rm -f "$log"'
"$here/../lib/as-root.sh" cp --remove-destination "$deb" "$root/tmp/keycompare.deb"
"$here/../lib/as-root.sh" "$here/debian-chroot.sh" "$root" sh -c \
    'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/keycompare.deb' >"$log" 2>&1 ||
    { cat "$log"; echo "FAIL: apt-get install ./$(basename "$deb")"; exit 1; }
