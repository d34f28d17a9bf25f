#!/bin/sh
# A stage for run-tests-check.sh, run by scripts/run-tests.sh in place of the
# real one. It leaves the id of every process it starts, its own first, in
# $STUB_DIR/pids, its NAME in $STUB_DIR/ready once it waits, and, when it
# ends, however it ends, a line in $STUB_DIR/cleanups; and as $STUB_DIR/plan
# asks for its NAME:
#   fail           fails;
#   kill-chain     kills the chain that runs it (its parent, the way the OOM
#                  killer would, with SIGKILL);
#   sleep          waits until it is stopped;
#   ignore-term    waits, and it and what it starts ignore TERM;
#   spawn-on-stop  waits, and when stopped starts another process that, a
#                  second later, waits on, as CTest starts the next test
#                  when one ends;
#   hang-cleanup   waits, and its cleanup waits too, until it is killed.
# With $STUB_ROOTS, a roots' cache that holds the root stub-root (made by the
# check, as root), it waits as a real stage does: in a copy of that root
# (debian-root.sh --copy) under debian-chroot.sh, with its mounts, and its
# cleanup removes the copy with remove-root.sh.
# Usage: stub-stage.sh NAME
set -eu
name=$1
scripts="$(dirname "$0")/../../scripts"
. "$scripts/lib/signals.sh"
what=$(sed -n "s/^$name //p" "$STUB_DIR/plan")
wait_on() {
    "$@" &
    echo "$!" >>"$STUB_DIR/pids"
    echo "$name" >>"$STUB_DIR/ready"
    wait_child "$!"
}
work=""
# shellcheck disable=SC2016
on_exit '[ "$what" != hang-cleanup ] || wait_on sleep 30
    if [ -n "$work" ]; then
        [ ! -e "$work/root" ] || "$scripts/lib/as-root.sh" "$scripts/roots/remove-root.sh" "$work/root"
        rm -rf --one-file-system "$work"
    fi
    echo "$name" >>"$STUB_DIR/cleanups"'
echo "$$" >>"$STUB_DIR/pids"
work=$(mktemp -d "$STUB_DIR/work/$name.XXXXXX")
case $what in
    fail) exit 1 ;;
    kill-chain) kill -KILL "$PPID" && exit 0 ;;
    ignore-term) trap '' TERM ;;
    spawn-on-stop) trap 'sleep 1; sleep 30 & echo "$!" >>"$STUB_DIR/pids"; exit 143' TERM ;;
    sleep | hang-cleanup) ;;
    *) exit 0 ;;
esac
if [ -n "${STUB_ROOTS:-}" ]; then
    root=$(KEYCOMPARE_ROOTS=$STUB_ROOTS "$scripts/roots/debian-root.sh" --copy "$work/root" stub "$(dpkg --print-architecture)" stub-root)
    wait_on "$scripts/roots/debian-chroot.sh" --ro-bind-at /usr /usr --tmpfs "$root" sleep 30
else
    wait_on sleep 30
fi
