#!/bin/sh
# The user guide's Slurm job array, run as it is written on a one-node
# cluster of its own (scripts/cluster/with-slurm.sh): every pair of 200 keys
# in 4 tasks, one slice each, their outputs joined as the guide joins them,
# byte for byte one run's output, with nothing on any task's standard error;
# then a cluster stopped by a signal, of which nothing may be left.
# Usage: slurm-array-test.sh KEYCMP
set -eu
here=$(cd "$(dirname "$0")" && pwd)
keycmp=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
. "$here/../../scripts/lib/signals.sh"
on_exit 'rm -rf "$work"'
"$here/make-keys.sh" "$work" 200
"$here/guide-recipe.sh" slurm-job >"$work/keycmp-array.sh"
"$here/guide-recipe.sh" slurm-submit | sed 's/^tasks=.*/tasks=4/' >"$work/submit.sh"
cd "$work"
"$keycmp" --all --null --files-from keys.lst --format tsv >one.tsv

# The guide's tasks take 8 processors each; the node offers four times that
# whatever the machine, so that the four run side by side.
PATH=$(dirname "$keycmp"):$PATH
export PATH
status=0
"$here/../../scripts/cluster/with-slurm.sh" -c 32 sh -eu submit.sh || status=$?
[ "$status" -ne 77 ] || exit 77
for k in 1 2 3 4; do
    if [ -s "slice-$k.err" ]; then
        echo "task $k wrote to its standard error:" >&2
        cat "slice-$k.err" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] || { echo "the job array failed ($status)" >&2 && exit 1; }
if ! cmp one.tsv all.tsv; then
    echo "the joined slices are not one run's output" >&2
    exit 1
fi
echo "4 slices of $(($(wc -l <one.tsv) - 1)) pairs joined: one run's output"

# A stop ends the whole cluster: nothing of its process namespace outlives
# the script, whether it stops on TERM or is killed outright.
stopped_by() {
    rm -f ready
    "$here/../../scripts/cluster/with-slurm.sh" sh -c 'touch ready && exec sleep 600' &
    cluster=$!
    while [ ! -e ready ] && kill -0 "$cluster" 2>/dev/null; do
        sleep 0.1
    done
    unshare=$(ps -o pid= --ppid "$cluster" | tr -d ' ')
    namespace=$(stat -L -c %i "/proc/$(ps -o pid= --ppid "$unshare" | tr -d ' ')/ns/pid")
    kill -"$1" "$cluster"
    wait "$cluster" 2>/dev/null || true
    for _ in $(seq 100); do
        left=$(find /proc/[0-9]*/ns/pid -lname "pid:\[$namespace\]" 2>/dev/null || true)
        [ -z "$left" ] && break
        sleep 0.1
    done
    if [ -n "$left" ]; then
        echo "processes of the cluster outlived its stop by $1:" $left >&2
        kill -KILL "$unshare" 2>/dev/null || true
        exit 1
    fi
    echo "stopped by $1: nothing of process namespace $namespace is left"
}
stopped_by TERM
stopped_by KILL
