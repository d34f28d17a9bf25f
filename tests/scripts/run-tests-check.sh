#!/bin/sh
# Checks the accounting and the stopping of scripts/run-tests.sh with stub
# stages (stub-stage.sh) in place of the real ones, in a few seconds: every
# stage it means to run is counted, one whose chain died counts as failed by
# name, and a TERM stops every chain and stage, with their cleanups, soon.
# Usage: run-tests-check.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/signals.sh"
STUB_DIR=$(mktemp -d)
on_exit 'rm -rf "$STUB_DIR"'
export STUB_DIR KEYCOMPARE_STAGE_STUB="$here/stub-stage.sh" KEYCOMPARE_LOGS="$STUB_DIR/logs"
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
    "$here/../../scripts/run-tests.sh" >"$STUB_DIR/out" 2>&1 || status=$?
}
said() { grep -qx "$1" "$STUB_DIR/out"; }

run ""
planned=$(sed -n 's/^=== chain [^:]*: //p' "$STUB_DIR/out" | tr ' ' '\n')
count=$(echo "$planned" | wc -l)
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

# A TERM while every chain is in a stage: each stage's cleanup runs, and the
# run ends soon after, none of its stages passed.
printf '%s sleep\n' $planned >"$STUB_DIR/plan"
: >"$STUB_DIR/cleanups"
: >"$STUB_DIR/pids"
"$here/../../scripts/run-tests.sh" >"$STUB_DIR/out" 2>&1 &
suite=$!
# Two stages under way, their cleanups set.
for _ in $(seq 50); do
    [ "$(wc -l <"$STUB_DIR/pids")" -ge 2 ] && break
    sleep 0.1
done
stopped=$(date +%s)
kill -TERM "$suite"
status=0
wait_child "$suite" || status=$?
took=$(($(date +%s) - stopped))
running=$(wc -l <"$STUB_DIR/pids")
[ "$status" -eq 143 ] && [ "$took" -le 5 ] && said "stages: 0 passed, $count failed" &&
    [ "$(wc -l <"$STUB_DIR/cleanups")" -eq "$running" ] ||
    fail "a TERM during the stages: status $status after $took s, $(wc -l <"$STUB_DIR/cleanups") cleanups of $running stages"
for stub in $(cat "$STUB_DIR/pids"); do
    ! kill -0 "$stub" 2>/dev/null || fail "a stub stage, process $stub, still runs after the TERM"
done

[ "$failures" -eq 0 ] && echo "PASS: run-tests.sh counts every stage, names those that did not report, and stops on TERM"
exit "$failures"
