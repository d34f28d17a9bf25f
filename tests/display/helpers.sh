# Shell helpers of the real-display tests; sourced, with $pid the program's
# process and $main its main window once known.

# printf, not echo, which would take the backslashes of a Windows path for
# escapes.
fail() {
    printf 'FAIL: %s\n' "$*"
    exit 1
}

# Waits until `command` prints something, for up to `seconds`; if it never
# does, shows what its last try said on stderr, which tells why.
wait_for() {
    seconds=$1
    shift
    tries=$((seconds * 20))
    try_errors=$(mktemp)
    while [ "$tries" -gt 0 ]; do
        out=$("$@" 2>"$try_errors" || true)
        [ -n "$out" ] && {
            rm -f "$try_errors"
            echo "$out"
            return 0
        }
        sleep 0.05
        tries=$((tries - 1))
    done
    cat "$try_errors" >&2
    rm -f "$try_errors"
    return 1
}

# The windows of the program other than the main one: the dialog or message box.
other_window() {
    for w in $(xdotool search --onlyvisible --pid "$pid"); do
        [ "$w" != "$main" ] && echo "$w" && return 0
    done
    return 0
}
