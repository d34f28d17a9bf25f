#!/bin/sh
# Starts the real program on the X display in $DISPLAY and checks that its
# window "Key Compare" appears with the size it is laid out for: the client
# area of 577 x 613, times the scale factor when one is set, and the icon
# name of the application title, which task bars show.
# Usage (through scripts/displays/with-xvfb.sh): smoke.sh PROGRAM WIDTHxHEIGHT [SCREENSHOT]
set -eu
program=$1
expected=$2
screenshot=${3:-}
"$(dirname "$0")/../../scripts/lib/require-tools.sh" xdotool xwininfo xprop ${screenshot:+import}
# What the last search said on stderr, shown if the window never appears.
searcherr=$(mktemp)
"$program" &
pid=$!
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit 'kill "$pid" 2>/dev/null || true; rm -f "$searcherr"'
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Key Compare$' 2>"$searcherr" | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "FAIL: no visible window named 'Key Compare'"
    cat "$searcherr"
    exit 1
fi
geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
if [ "$geometry" != "$expected" ]; then
    echo "FAIL: window is $geometry, not $expected"
    exit 1
fi
# The task bar names the program by its application title, the executable's
# name by the rule of the message box's caption, not by the caption.
icon_name=$(xprop -id "$window" _NET_WM_ICON_NAME)
if [ "$icon_name" != '_NET_WM_ICON_NAME(UTF8_STRING) = "Keycompare"' ]; then
    echo "FAIL: the window's icon name is not the application title Keycompare: $icon_name"
    exit 1
fi
if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")"
    sleep 0.5
    import -window "$window" "$screenshot"
fi
echo "PASS: window 'Key Compare' shown at $geometry on $DISPLAY, its icon name Keycompare"
