#!/bin/sh
# Checks the accounting and the stopping of scripts/run-tests.sh with stub
# stages (stub-stage.sh) in place of the real ones, in some seconds: every
# stage it means to run is counted, one whose chain died counts as failed by
# name, and a stop ends the run soon, whatever the stages do, with nothing
# of theirs left: no process, no mount, no root copy. Run as root, the stub
# stages wait in copies of a root under debian-chroot.sh, with its mounts,
# as the real ones do; run as another user, they wait as that user.
# Usage: run-tests-check.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
. "$scripts/lib/signals.sh"
STUB_DIR=$(mktemp -d)
on_exit '[ -z "${STUB_ROOTS:-}" ] || "$scripts/roots/remove-root.sh" "$STUB_ROOTS/stub-root"
    rm -rf --one-file-system "$STUB_DIR"'
mkdir "$STUB_DIR/work"
export STUB_DIR KEYCOMPARE_STAGE_STUB="$here/stub-stage.sh" KEYCOMPARE_LOGS="$STUB_DIR/logs"
# The root the stubs copy: its bare folders, and this machine's /usr bound
# into it (merged /usr, as Debian 12 has it), so that sleep runs in it.
if [ "$(id -u)" -eq 0 ] && [ -L /lib ]; then
    STUB_ROOTS="$STUB_DIR/roots"
    mkdir -p "$STUB_ROOTS/stub-root/etc"
    for dir in /bin /sbin /lib /lib32 /lib64 /libx32; do
        [ ! -L "$dir" ] || ln -s "$(readlink "$dir")" "$STUB_ROOTS/stub-root$dir"
    done
    # What debian-root.sh writes once it has made a root of no packages.
    echo "stub $(dpkg --print-architecture) " >"$STUB_ROOTS/stub-root.stamp"
    export STUB_ROOTS
fi
failures=0
fail() {
    echo "FAIL: $*"
    sed 's/^/    /' "$STUB_DIR/out"
    failures=$((failures + 1))
}

# Runs the suite with the plan given as "NAME WHAT" lines; sets $status.
run() {
    printf '%s\n' "$@" >"$STUB_DIR/plan"
    : >"$STUB_DIR/cleanups"
    status=0
    "$scripts/run-tests.sh" >"$STUB_DIR/out" 2>&1 || status=$?
}
said() { grep -qx "$1" "$STUB_DIR/out"; }

run ""
planned=$(sed -n 's/^=== chain [^:]*: //p' "$STUB_DIR/out" | tr ' ' '\n')
count=$(echo "$planned" | wc -l)
chains=$(grep -c '^=== chain [^:]*: .' "$STUB_DIR/out")
[ "$status" -eq 0 ] && said "stages: $count passed, 0 failed" &&
    [ "$(grep -c '^=== stage passed' "$STUB_DIR/out")" -eq "$count" ] || fail "all stages passing: status $status"

# The chain with the most stages, which has at least three.
chain=$(sed -n 's/^=== chain [^:]*: //p' "$STUB_DIR/out" | awk '{ print NF, $0 }' | sort -n | tail -n 1 | cut -d' ' -f2-)
# shellcheck disable=SC2086
set -- $chain
[ $# -ge 3 ] || fail "no chain of three stages or more: $chain"
run "$2 fail"
[ "$status" -ne 0 ] && said "failed stages: $2" && said "stages: $((count - 1)) passed, 1 failed" ||
    fail "a failing stage: status $status"

# The chain dies in its second stage: that stage and the ones after it in
# the chain never report, and count as failed, by name.
run "$2 kill-chain"
after=$(echo "$chain" | sed "s/^.* $2 / $2 /; s/^ //")
unreported=$(echo "$after" | wc -w)
[ "$status" -ne 0 ] && said "stages that did not run or did not report: $after" &&
    said "stages: $((count - unreported)) passed, $unreported failed" ||
    fail "a chain killed in stage $2: status $status"

# The stops. Each starts the suite with every stage waiting, the chain's
# first one as WHAT asks, and the stop's bound BOUND seconds; sends
# SIGNALS, one at a time: the first once every chain's stage waits, the
# second once the first stage's cleanup waits and the other stages' have
# run; and checks that the run ended with STATUS within SECONDS of the
# first signal, none of its stages passed, the cleanups of the stages that
# were not killed ran, and nothing of the stages is left.
# Usage: stop WHAT SIGNALS STATUS SECONDS CLEANUPS BOUND
#   CLEANUPS: how many stages' cleanups must have run, "all" for all
first=$1
stop() {
    what=$1 signals=$2 expected=$3 seconds=$4 cleanups=$5 bound=$6
    for name in $planned; do
        [ "$name" = "$first" ] && echo "$name $what" || echo "$name sleep"
    done >"$STUB_DIR/plan"
    : >"$STUB_DIR/cleanups"
    : >"$STUB_DIR/pids"
    : >"$STUB_DIR/ready"
    # A signal this script's background jobs would ignore reaches the suite.
    KEYCOMPARE_STOP_SECONDS=$bound env --default-signal "$scripts/run-tests.sh" >"$STUB_DIR/out" 2>&1 &
    suite=$!
    [ "$cleanups" != all ] || cleanups=$chains
    ready=$chains
    cleaned=0
    started=""
    for signal in $signals; do
        for _ in $(seq 100); do
            [ "$(wc -l <"$STUB_DIR/ready")" -ge "$ready" ] && [ "$(wc -l <"$STUB_DIR/cleanups")" -ge "$cleaned" ] && break
            sleep 0.1
        done
        cleaned=$cleanups
        kill "-$signal" "$suite"
        started=${started:-$(date +%s)}
        ready=$((ready + 1))
    done
    status=0
    wait_child "$suite" || status=$?
    took=$(($(date +%s) - started))
    trial="a stop by $signals, the stage $first set to $what"
    [ "$status" -eq "$expected" ] && [ "$took" -le "$seconds" ] && said "stages: 0 passed, $count failed" &&
        [ "$(wc -l <"$STUB_DIR/cleanups")" -eq "$cleanups" ] ||
        fail "$trial: status $status after $took s, $(wc -l <"$STUB_DIR/cleanups") cleanups of $chains stages, not $cleanups"
    for process in $(cat "$STUB_DIR/pids"); do
        ! running "$process" || fail "$trial: process $process of a stub stage still runs: $(ps -o args= -p "$process")"
    done
    left=$(find "$STUB_DIR/work" -mindepth 2 -maxdepth 2)
    [ -z "$left" ] || fail "$trial: left behind: $left"
    # The mounts of any mount namespace that a process still holds.
    mounted=$(cat /proc/[0-9]*/mountinfo 2>/dev/null | grep -F "$STUB_DIR" | sort -u) || true
    [ -z "$mounted" ] || fail "$trial: still mounted: $mounted"
}

# The bound is short where a stage outlasts it, so that it costs the check
# seconds, not the half minute of a real run's; long where it must not be
# what ends the run.
# A TERM while every chain is in a stage: each stage's cleanup runs.
stop sleep TERM 143 5 all 60
# A stage that ignores TERM is killed once the bound has passed, with what
# it started, and its root copy removed all the same.
stop ignore-term TERM 143 10 $((chains - 1)) 3
# What a stage starts while it stops is stopped too.
stop spawn-on-stop TERM 143 6 all 60
# A second Ctrl-C kills what is left, a cleanup that would hold the run
# among it, and its root copy goes all the same.
stop hang-cleanup "INT INT" 130 6 $((chains - 1)) 60

[ "$failures" -eq 0 ] && echo "PASS: run-tests.sh counts every stage, names those that did not report, and stops on a signal with nothing left"
exit "$failures"
