#!/bin/sh
# Runs a command as root of a user namespace of its own, with a mount
# namespace of its own, so that a test that needs root (a file system it
# mounts, another user it runs as) runs for a normal user too: the user is
# the namespace's root, and the user's subordinate ids (/etc/subuid and
# /etc/subgid, through newuidmap and newgidmap) are its other users. The
# mounts end with the command. For root, who runs such tests without it, and
# where the system makes no such namespace (a sandbox that forbids user
# namespaces, a user without subordinate ids), it says why and exits 77,
# which CTest counts as a skip.
# Usage: in-user-namespace.sh COMMAND [ARGUMENT...]
set -eu
if [ "$(id -u)" -eq 0 ]; then
    echo "SKIP: root runs this test without a user namespace"
    exit 77
fi
"$(dirname "$0")/require-tools.sh" unshare newuidmap newgidmap
if ! unshare --map-auto --map-root-user --mount true 2>/dev/null; then
    echo "SKIP: this system makes $(id -un) no user namespace with its subordinate ids (/etc/subuid, /etc/subgid)"
    exit 77
fi
exec unshare --map-auto --map-root-user --mount "$@"
