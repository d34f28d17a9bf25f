#!/bin/sh
# Runs a command beside a one-node Slurm cluster of its own, made from
# Debian's munge, slurmctld, slurmd and slurm-client, then stops the cluster:
# at the command's end, on Ctrl-C, kill or a closed terminal, and even when
# this script is killed outright: the daemons live in a process namespace of
# their own, whose processes the kernel ends with its first. The command
# runs inside the namespaces, as their root, with
# SLURM_CONF naming the cluster's configuration; its status is this
# script's. Root runs it as it is; a normal user as root of a user
# namespace, where the system makes one with the user's subordinate ids.
# Where neither can be, it says why and exits 77, which CTest counts as a
# skip.
# Usage: with-slurm.sh [-c CPUS] COMMAND [ARGUMENT...]
#   -c: the processors the node offers Slurm (by default the machine's),
#       so that a test's tasks, of many processors each, run side by side.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cpus=$(nproc)
if [ "${1:-}" = "-c" ]; then
    cpus=$2
    shift 2
fi
"$here/../lib/require-tools.sh" munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol unshare setpriv ip
# Processes, mounts, network and host name of its own.
namespaces="--pid --fork --kill-child --mount-proc --mount --net --uts"
if [ "$(id -u)" -ne 0 ]; then
    # The user's subordinate ids, through newuidmap and newgidmap, let the
    # namespace's root set its groups, as slurmctld does at its start.
    "$here/../lib/require-tools.sh" newuidmap newgidmap
    # shellcheck disable=SC2086
    if ! unshare --map-auto --map-root-user $namespaces true 2>/dev/null; then
        echo "SKIP: a one-node Slurm cluster needs root, or a user namespace with $(id -un)'s subordinate ids (/etc/subuid, /etc/subgid), which this system does not make"
        exit 77
    fi
    namespaces="--map-auto --map-root-user $namespaces"
fi
. "$here/../lib/signals.sh"
# unshare ignores INT and TERM while it waits for its child, so a stop is
# passed to the namespace's processes themselves; and it is killed, taking
# the namespace along, when this script ends in any way, even killed
# outright.
# shellcheck disable=SC2086
setpriv --pdeathsig KILL unshare $namespaces "$here/slurm-node.sh" "$cpus" "$@" &
cluster=$!
on_exit '"$here/../lib/stop-tree.sh" "$cluster"; wait "$cluster" 2>/dev/null || true'
wait_child "$cluster"
