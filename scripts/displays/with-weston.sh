#!/bin/sh
# Runs a command on a fresh headless Weston compositor of its own, on Qt's
# Wayland platform, then stops the compositor. Headless Weston has no
# keyboard or pointer; the command drives the program some other way. The
# compositor's process id is in $WESTON_PID, for a test that makes it fall
# behind.
# Usage: with-weston.sh [-s WIDTHxHEIGHT] [-S SCALE] command [arguments...]
set -eu
width=1280
height=1024
scale=1
while [ $# -gt 0 ]; do
    case $1 in
        -s) width=${2%x*}; height=${2#*x}; shift 2 ;;
        -S) scale=$2; shift 2 ;;
        *) break ;;
    esac
done
command -v weston >/dev/null || { echo "with-weston.sh: weston is not installed (Debian package weston)" >&2; exit 1; }
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=wayland-keycompare
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --no-config \
    --width="$width" --height="$height" --scale="$scale" --log="$runtime/weston.log" &
weston=$!
# A test may have stopped it (SIGSTOP), which would hold back the SIGTERM.
. "$(dirname "$0")/../lib/signals.sh"
on_exit 'kill "$weston" 2>/dev/null || true; kill -CONT "$weston" 2>/dev/null || true; wait "$weston" 2>/dev/null || true; rm -rf "$runtime"'
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "with-weston.sh: Weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WESTON_PID="$weston"
# Headless Weston offers a text-input protocol but no seat at all, which no
# desktop a person uses does; Qt 6.4's Wayland input method then reaches for
# a keyboard that is not there as soon as a line edit draws its cursor. The
# compose input method stays off that path.
export QT_IM_MODULE=compose
unset DISPLAY
"$@"
