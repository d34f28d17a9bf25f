#!/bin/sh
# Runs one named command as root, and nothing else: as it is when this is
# root, through sudo otherwise. It is the one way the scripts get root, for
# the steps that need it alone (apt, making a Debian root, its mounts and
# chroot, copies and removals of roots, the Windows toolchain's cache); all
# else they do stays the user's.
# sudo clears the environment; the variables that steer those steps are
# handed on. A stop (INT, TERM or HUP, which sudo passes on) reaches every
# process the command started, so that none goes on as root unseen; what is
# left of them after KEYCOMPARE_STOP_SECONDS (30 by default) is killed, as
# run-tests.sh kills what is left of a stage, which cannot reach what sudo
# runs in a session of its own.
# Usage: as-root.sh COMMAND [ARGUMENT...]
set -eu
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "as-root.sh: this step needs root, and there is no sudo: run it as root: $*" >&2
        exit 1
    fi
    exec sudo -- env ${KEYCOMPARE_ROOTS:+KEYCOMPARE_ROOTS="$KEYCOMPARE_ROOTS"} \
        ${KEYCOMPARE_WINDOWS_CACHE:+KEYCOMPARE_WINDOWS_CACHE="$KEYCOMPARE_WINDOWS_CACHE"} \
        ${KEYCOMPARE_ROOT_COPIES:+KEYCOMPARE_ROOT_COPIES="$KEYCOMPARE_ROOT_COPIES"} \
        ${KEYCOMPARE_STOP_SECONDS:+KEYCOMPARE_STOP_SECONDS="$KEYCOMPARE_STOP_SECONDS"} "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
. "$here/signals.sh"
# The command runs beside this shell, which would otherwise hold a signal
# until it ended; an asynchronous command reads /dev/null unless told,
# hence the copy of the standard input.
exec 3<&0
"$@" <&3 3<&- &
command=$!
exec 3<&-
stop() {
    trap '' INT TERM HUP
    "$here/stop-tree.sh" "$command"
    end=$(($(date +%s) + ${KEYCOMPARE_STOP_SECONDS:-30}))
    while running "$command" && [ "$(date +%s)" -lt "$end" ]; do
        sleep 0.2
    done
    "$here/stop-tree.sh" -KILL "$command"
}
trap stop INT TERM HUP
wait_child "$command"
