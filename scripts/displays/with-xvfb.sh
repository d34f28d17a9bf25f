#!/bin/sh
# Runs a command on a fresh Xvfb display of its own, then stops the server.
# Usage: with-xvfb.sh [-s WIDTHxHEIGHTxDEPTH] command [arguments...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
"$here/../lib/require-tools.sh" Xvfb
screen=1280x1024x24
if [ "${1:-}" = "-s" ]; then
    screen=$2
    shift 2
fi
displayfile=$(mktemp)
# The server's messages are mostly harmless noise; they are shown only when
# it does not start or ends too early, since then they tell why.
xvfblog=$(mktemp)
# -displayfd picks a free display number and writes it once the server is ready.
# -noreset: by default an X server resets when its last client leaves, and
# refuses connections meanwhile; a test's xdotool leaving just as the
# program connects would then keep the program off the display.
Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$displayfile" 2>"$xvfblog" &
xvfb=$!
# The server is waited for, so that it has let go of its display before the
# next test starts one.
. "$here/../lib/signals.sh"
on_exit 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -f "$displayfile" "$xvfblog"'
for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$displayfile" ]; then
    echo "Xvfb did not start:" >&2
    cat "$xvfblog" >&2
    exit 1
fi
DISPLAY=":$(cat "$displayfile")"
export DISPLAY
# The real platform plugin, whatever the caller's environment asked for.
unset QT_QPA_PLATFORM
status=0
"$@" || status=$?
if [ "$status" -ne 0 ] && ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb ended while the command ran:" >&2
    cat "$xvfblog" >&2
fi
exit "$status"
