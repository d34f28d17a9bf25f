#!/bin/sh
# Records the packages of a root that were only unpacked, never installed
# (mmdebstrap's extract variant, whose packages' .deb files lie in the root's
# apt cache), in the root's package database as dpkg records a package it
# has unpacked: its status entry, the list of its files, and its control
# files (shlibs, symbols). dpkg-shlibdeps reads these to name the package a
# library comes from and the versions it needs (scripts/roots/root-shlibdeps.sh).
# Runs natively: nothing of the root's own is run.
# Usage: unpacked-root-database.sh ROOT   (as root, the root's owner)
set -eu
root=$1
database="$root/var/lib/dpkg"
mkdir -p "$database/info"
. "$(dirname "$0")/../lib/signals.sh"
control=$(mktemp -d)
on_exit 'rm -rf --one-file-system "$control"'
: >"$database/status"
# The files' lists are named with the architecture where a package has one
# (format 1, that of multiarch).
echo 1 >"$database/info/format"
for deb in "$root"/var/cache/apt/archives/*.deb; do
    rm -rf --one-file-system "${control:?}"/*
    dpkg-deb --control "$deb" "$control"
    field() { sed -n "s/^$1: //p" "$control/control"; }
    # A package that may be installed for several architectures at once
    # has its files named with its architecture.
    name=$(field Package)
    [ "$(field Multi-Arch)" = same ] && name="$name:$(field Architecture)"
    sed '/^Package:/a Status: install ok unpacked' "$control/control" >>"$database/status"
    echo >>"$database/status"
    # ./usr/lib/ becomes /usr/lib, and the top folder ./ becomes /.
    dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; s|/$||; s|^$|/.|' >"$database/info/$name.list"
    for file in shlibs symbols; do
        [ ! -f "$control/$file" ] || cp "$control/$file" "$database/info/$name.$file"
    done
done
