#!/bin/sh
# Sends SIGTERM, or with -KILL SIGKILL, to each given process and to every
# process under it, found before any is signalled, so that a stop reaches the programs a script
# started and not only the script. A process this user may not signal (one
# that runs as root through sudo) is left to sudo, which passes the signal on
# to its command when it comes from outside sudo's process group: run this
# through setsid for that. as-root.sh does the same as root for what its
# command started.
# Usage: stop-tree.sh [-KILL] PID...
set -eu
signal=TERM
[ "${1:-}" != -KILL ] || { signal=KILL && shift; }
[ $# -gt 0 ] || exit 0
# shellcheck disable=SC2046
kill "-$signal" "$@" $(ps -e -o pid= -o ppid= | awk -v roots=" $* " '
    { parent[$1] = $2 }
    END {
        for (p in parent)
            for (q = p; q in parent && q > 1; q = parent[q])
                if (index(roots, " " parent[q] " ")) { print p; break }
    }') 2>/dev/null || true
