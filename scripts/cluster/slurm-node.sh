#!/bin/sh
# The inside of with-slurm.sh: as root of the namespaces it made (processes,
# mounts, network, host name), starts munge, slurmctld and slurmd as a
# one-node cluster of CPUS processors, runs the command once the node takes
# jobs, and stops the daemons however it ends. Not meant to be called
# directly.
# Usage: slurm-node.sh CPUS COMMAND [ARGUMENT...]
set -eu
cpus=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/signals.sh"
# The node takes the name that the machine's own hosts file resolves, in a
# host name of its own: slurmctld and slurmd find themselves by it.
node=localhost
# The cluster's keys, sockets, state and logs, on a file system of the
# namespace's own that ends with it, however it ends.
state=/run/keycmp-slurm
mount -t tmpfs -o mode=0755 tmpfs /run
mkdir -m 700 "$state" "$state/ctld" "$state/d"
daemons=""
stop_daemons() {
    # shellcheck disable=SC2086
    [ -z "$daemons" ] || kill -TERM $daemons 2>/dev/null || true
    for pid in $daemons; do
        wait "$pid" 2>/dev/null || true
    done
}
on_exit stop_daemons
show_logs() {
    for log in "$state"/*.log; do
        [ -f "$log" ] && { echo "--- $log" && tail -n 40 "$log"; } >&2
    done
    return 0
}

# A network of its own: the daemons' fixed ports clash with no other test's,
# and nothing of the cluster is seen from outside.
# Slurm resolves with AI_ADDRCONFIG, which glibc answers with IPv4 only where
# an address other than 127.0.0.1 is configured: a second one on loopback.
ip link set lo up
ip address add 127.0.0.2/8 dev lo
hostname "$node"

mungekey --create --keyfile="$state/munge.key" 2>/dev/null
munged --foreground --force --key-file="$state/munge.key" --socket="$state/munge.socket" \
    --pid-file="$state/munged.pid" --log-file="$state/munged.log" --seed-file="$state/munged.seed" 2>>"$state/munged.log" &
daemons="$daemons $!"

cat >"$state/slurm.conf" <<CONF
ClusterName=keycmp
SlurmctldHost=$node(127.0.0.1)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$state/munge.socket
SlurmUser=root
SlurmdUser=root
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/backfill
ReturnToService=2
MinJobAge=4
SlurmdParameters=config_overrides
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/d
SlurmctldPidFile=$state/slurmctld.pid
SlurmdPidFile=$state/slurmd.pid
SlurmctldLogFile=$state/slurmctld.log
SlurmdLogFile=$state/slurmd.log
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=batch Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
SLURM_CONF=$state/slurm.conf
export SLURM_CONF

for _ in $(seq 100); do
    [ -S "$state/munge.socket" ] && break
    sleep 0.1
done
slurmctld -D -i >/dev/null 2>&1 &
daemons="$daemons $!"
slurmd -D -N "$node" >/dev/null 2>&1 &
daemons="$daemons $!"

# Up in a few seconds, even on a loaded machine; a daemon that ended has
# said why in its log.
ready=no
deadline=$(($(date +%s) + 60))
while [ "$(date +%s)" -lt "$deadline" ]; do
    case $(sinfo --noheader --format=%t 2>/dev/null) in idle*) ready=yes && break ;; esac
    for pid in $daemons; do
        kill -0 "$pid" 2>/dev/null || deadline=0
    done
    sleep 0.1
done
if [ "$ready" != yes ]; then
    echo "the one-node Slurm cluster did not come up:" >&2
    show_logs
    exit 1
fi
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || show_logs
exit "$status"
