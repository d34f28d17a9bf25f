#!/bin/sh
# Checks the two rules that keep the roots' scripts from harming what they
# did not make: scripts/roots/remove-root.sh removes only a path with the
# mark debian-root.sh leaves beside a root (PATH.stamp), and nothing with a
# mount in it; scripts/roots/debian-chroot.sh refuses a mount point whose
# path leads out of the root, through a symbolic link or "..", before it
# makes anything on it. The mounts and the chroot need root, and the chroot
# this machine's programs in a root of bare folders, which merged /usr
# gives: elsewhere, only the removals are checked.
# Usage: roots-check.sh
set -eu
scripts="$(cd "$(dirname "$0")" && pwd)/../../scripts"
. "$scripts/lib/signals.sh"
work=$(mktemp -d)
on_exit 'rm -rf --one-file-system "$work"'
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# A folder with a file in it, as a root has.
folder() {
    mkdir -p "$1/etc"
    echo root >"$1/etc/hostname"
}

# Removals: NAME, how the path is laid out, and the folder that stays, "-"
# for none: the path and its mark go then.
while read -r name layout kept; do
    path="$work/$name"
    case $layout in
        marked) folder "$path" && : >"$path.stamp" ;;
        unmarked) folder "$path" ;;
        mark-alone) : >"$path.stamp" ;;
        # A link whose own name is marked, to a folder that is not.
        link-to-unmarked) folder "$work/target" && ln -s target "$path" && : >"$path.stamp" ;;
    esac
    status=0
    "$scripts/roots/remove-root.sh" "$path" 2>"$work/err" || status=$?
    if [ "$kept" = - ]; then
        [ "$status" -eq 0 ] && [ ! -e "$path" ] && [ ! -e "$path.stamp" ] ||
            fail "remove-root.sh, $layout: status $status, $(ls -d "$path"* 2>/dev/null) left"
    else
        [ "$status" -ne 0 ] && [ -f "$work/$kept/etc/hostname" ] ||
            fail "remove-root.sh, $layout: status $status, and $kept, which it did not make, is gone"
        grep -q 'no mark' "$work/err" || fail "remove-root.sh, $layout: it did not say why: $(cat "$work/err")"
    fi
done <<'CASES'
marked marked -
unmarked unmarked unmarked
mark-alone mark-alone -
link link-to-unmarked target
CASES

if [ "$(id -u)" -ne 0 ] || [ ! -L /lib ]; then
    echo "the mounts and the chroot are checked as root, on merged /usr, only"
else
    # A marked root with a mount in it, in a mount namespace of this check's.
    folder "$work/mounted" && : >"$work/mounted.stamp" && mkdir "$work/mounted/tmp"
    unshare --mount --propagation private sh -c 'mount -t tmpfs tmpfs "$1/tmp" && ! "$2" "$1" 2>/dev/null' \
        sh "$work/mounted" "$scripts/roots/remove-root.sh" && [ -f "$work/mounted/etc/hostname" ] ||
        fail "remove-root.sh removed a root with a mount in it"

    # A root that runs this machine's programs (merged /usr, bound in), with
    # a link that leads out of it, to an empty folder.
    root="$work/chroot"
    folder "$root"
    for dir in /bin /sbin /lib /lib32 /lib64 /libx32; do
        [ ! -L "$dir" ] || ln -s "$(readlink "$dir")" "$root$dir"
    done
    mkdir "$work/outside"
    ln -s "$work/outside" "$root/out"
    got=$("$scripts/roots/debian-chroot.sh" --ro-bind-at /usr /usr --bind-at "$work" /in/work --tmpfs "$root" \
        sh -c 'cat /etc/hostname && ls -d /in/work/chroot') || true
    [ "$got" = "root
/in/work/chroot" ] || fail "debian-chroot.sh in a root that runs this machine's programs gave '$got'"
    for at in /out/x /in/../../x; do
        status=0
        "$scripts/roots/debian-chroot.sh" --ro-bind-at /usr /usr --bind-at "$work" "$at" "$root" true 2>"$work/err" || status=$?
        [ "$status" -ne 0 ] && [ ! -e "$work/outside/x" ] && [ ! -e "$work/x" ] ||
            fail "debian-chroot.sh with a mount point at $at: status $status, $(ls -d "$work/outside/x" "$work/x" 2>/dev/null) made"
        grep -q 'leads out\|symbolic link' "$work/err" || fail "debian-chroot.sh, $at: it did not say why: $(cat "$work/err")"
    done
fi

[ "$failures" -eq 0 ] && echo "PASS: remove-root.sh removes only marked roots without mounts, debian-chroot.sh mounts only inside the root"
exit "$failures"
