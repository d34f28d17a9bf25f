#!/bin/sh
# Removes a Debian root, or a copy of one, once nothing is mounted in it:
# this machine's mount table is read first, and a mount at the path or
# under it stops the removal, naming it. The removal never crosses into
# another file system either.
# Usage: remove-root.sh PATH   (as root: through as-root.sh)
set -eu
# A removal cut short leaves half a root: it goes to the end once started.
trap '' HUP INT TERM
[ -e "$1" ] || [ -L "$1" ] || exit 0
path=$(realpath "$1")
case $path in
    / | /usr | /var | /tmp | /var/tmp | /home) echo "remove-root.sh: refusing to remove $path" >&2 && exit 1 ;;
esac
mounted=$(findmnt --raw --noheadings --output TARGET | awk -v path="$path" '$0 == path || index($0, path "/") == 1')
if [ -n "$mounted" ]; then
    echo "remove-root.sh: not removing $path: mounted in it: $mounted" >&2
    exit 1
fi
rm -rf --one-file-system -- "$path"
