#!/bin/sh
# Starts the real program on the X display in $DISPLAY and checks that its
# window "Key Compare" appears with the client area it is laid out for.
# Run it through scripts/with-xvfb.sh.
set -eu
"$1" &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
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
