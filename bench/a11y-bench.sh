#!/bin/sh
# What the window sends a screen reader during full compare operations (each
# sets the caption 32768 times): runs the window benchmark with Qt's
# accessibility bridge on, on a private session and accessibility bus under
# Xvfb, with a listener attached as a screen reader is, and counts what
# crosses the bus. The release preset builds the benchmark; the bus, its
# tools and the listener's Python bindings come with the tests' packages
# (scripts/install-deps.sh build tests).
# Usage: bench/a11y-bench.sh BUILD_DIR [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
    "$here/../scripts/lib/require-tools.sh" Xvfb dbus-run-session dbus-send dbus-monitor
    [ -x /usr/libexec/at-spi-bus-launcher ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
        { echo "a11y-bench.sh: the accessibility bus and its Python bindings are missing (Debian packages at-spi2-core and python3-pyatspi; scripts/install-deps.sh installs them)" >&2; exit 1; }
    [ -x "${1:-}/bench/keycompare_gui_bench" ] ||
        { echo "a11y-bench.sh: no ${1:-BUILD_DIR}/bench/keycompare_gui_bench: build it first (cmake --workflow --preset release)" >&2; exit 1; }
    exec "$here/../scripts/displays/with-xvfb.sh" dbus-run-session -- "$0" --inside "$@"
fi
build=$2
runs=${3:-3}
work=$(mktemp -d)
. "$(dirname "$0")/../scripts/lib/signals.sh"
on_exit 'rm -rf "$work"'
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
