#!/bin/sh
# Starts the real program on a real X server (Xvfb) and checks that its
# window "Key Compare" appears with the client area it is laid out for.
set -eu
program="$1"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$program_pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -f "$displayfile"' EXIT
program_pid=""
for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    sleep 0.1
done
DISPLAY=":$(cat "$displayfile")"
export DISPLAY
unset QT_QPA_PLATFORM

"$program" &
program_pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Key Compare$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "FAIL: no visible window named 'Key Compare'"
    exit 1
fi
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
if [ "$geometry" != "577x613" ]; then
    echo "FAIL: window client area is $geometry, not 577x613"
    exit 1
fi
echo "PASS: window 'Key Compare' shown at 577x613 on $DISPLAY"
