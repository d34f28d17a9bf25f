#!/bin/sh
# A stage for run-tests-check.sh, run by scripts/run-tests.sh in place of the
# real one: it leaves its process id in $STUB_DIR/pids and, when it ends,
# however it ends, a line in $STUB_DIR/cleanups; and as $STUB_DIR/plan asks
# for its NAME: "fail" fails, "kill-chain" kills the chain that runs it (its
# parent, the way the OOM killer would, with SIGKILL), "sleep" waits until it
# is stopped.
# Usage: stub-stage.sh NAME
set -eu
name=$1
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit 'echo "$name" >>"$STUB_DIR/cleanups"'
echo "$$" >>"$STUB_DIR/pids"
case $(sed -n "s/^$name //p" "$STUB_DIR/plan") in
    fail) exit 1 ;;
    kill-chain) kill -KILL "$PPID" ;;
    sleep) sleep 60 ;;
esac
