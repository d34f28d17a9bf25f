#!/bin/sh
# Removes a Debian root that these scripts made, or a copy of one, once
# nothing is mounted in it. Every root they make has its mark beside it,
# PATH.stamp (see debian-root.sh): a path without one is refused, whatever
# it is. This machine's mount table is read first, and a mount at the path
# or under it stops the removal, naming it. The removal never crosses into
# another file system either. The mark is emptied first, so that a removal
# cut short leaves a root that counts as not made and can be removed again,
# and goes last.
# Usage: remove-root.sh PATH   (as root: through as-root.sh)
set -eu
# A removal cut short leaves half a root: it goes to the end once started.
trap '' HUP INT TERM
if [ ! -e "$1" ] && [ ! -L "$1" ]; then
    rm -f -- "$1.stamp"
    exit 0
fi
path=$(realpath "$1")
[ -f "$path.stamp" ] || { echo "remove-root.sh: not removing $path: it has no mark of a root these scripts made, $path.stamp" >&2 && exit 1; }
mounted=$(findmnt --raw --noheadings --output TARGET | awk -v path="$path" '$0 == path || index($0, path "/") == 1')
if [ -n "$mounted" ]; then
    echo "remove-root.sh: not removing $path: mounted in it: $mounted" >&2
    exit 1
fi
: >"$path.stamp"
rm -rf --one-file-system -- "$path"
rm -f -- "$path.stamp"
