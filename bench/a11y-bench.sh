#!/bin/sh
# What the window sends a screen reader during full compare operations (each
# sets the caption 32768 times): runs the window benchmark with Qt's
# accessibility bridge on, on a private session and accessibility bus under
# Xvfb, with a listener attached as a screen reader is, and counts what
# crosses the bus. Usage: bench/a11y-bench.sh BUILD_DIR [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
    exec "$here/../scripts/with-xvfb.sh" dbus-run-session -- "$0" --inside "$@"
fi
build=$2
runs=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bus=$(dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus org.a11y.Bus.GetAddress | tr -d ' ')
dbus-monitor --address "$bus" "type='signal'" >"$work/bus" 2>/dev/null &
monitor=$!
READY=$work/listening /usr/bin/python3 "$here/a11y-listener.py" >"$work/listener" &
listener=$!
while [ ! -e "$work/listening" ]; do sleep 0.1; done
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/bench/keycompare_gui_bench" "$runs"
sleep 1
kill -TERM "$listener"
wait "$listener" || true
kill "$monitor"
cat "$work/listener"
echo "signals on the accessibility bus, by member:"
sed -n 's/.*interface=\([^;]*\); member=\([^ ]*\).*/\1 \2/p' "$work/bus" | sort | uniq -c | sort -rn
