# shellcheck shell=sh
# Sourced by the scripts, for stopping as a person expects: Ctrl-C, kill, a
# closed terminal.
#   on_exit COMMAND: COMMAND runs when the script ends, however it ends: at
#     its exit, or at INT, TERM or HUP, on which dash would end it without
#     running its EXIT trap. COMMAND and what it starts ignore those signals,
#     so that a second Ctrl-C, or a stop that reaches every process, does
#     not cut a cleanup short and leave half of what it removes.
#   wait_child PID: waits for that child to end, through any trap that cuts
#     the wait short, and returns its status.
#   running PID: whether that process runs: one that has ended, though no
#     parent has reaped it yet, does not.
# Usage: . "$here/signals.sh"
on_exit() {
    # The command is meant to be expanded when the trap fires.
    # shellcheck disable=SC2064
    trap "trap '' HUP INT TERM; $1" EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

running() {
    case $(ps -o stat= -p "$1") in
        "" | Z*) return 1 ;;
    esac
}

wait_child() {
    while :; do
        wait_status=0
        wait "$1" || wait_status=$?
        kill -0 "$1" 2>/dev/null || return "$wait_status"
    done
}
