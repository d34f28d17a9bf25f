#!/bin/sh
# On the Wayland compositor in $WAYLAND_DISPLAY (through scripts/displays/with-weston.sh):
# starts the real program and checks, in the requests it sends, that its
# window "Key Compare" appears with its desktop entry's id and the size it is
# laid out for (the client area of 577 x 613 times the compositor's scale).
# Then, when given, runs the window tests on the same compositor, once as
# they are and once more with the connection's requests logged, to check that
# every caption of a full compare reached the compositor, in order.
# Usage: wayland.sh PROGRAM WIDTHxHEIGHT SCALE [WINDOW_TESTS]
# KEYCOMPARE_SEARCHED_ROWS: the rows a search walks, where the build walks
# fewer than the table's 32768 (cmake/TestCores.cmake).
set -eu
program=$1
expected=$2
scale=$3
tests=${4:-}
rows=${KEYCOMPARE_SEARCHED_ROWS:-32768}
work=$(mktemp -d)
pid=""
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit 'kill "$pid" 2>/dev/null || true; rm -rf "$work"'
. "$(dirname "$0")/helpers.sh"

# With the compositor drawing the frame, as KDE Plasma does, the buffer
# is the client area; Qt's own frame would add its decoration's margins.
QT_WAYLAND_DISABLE_WINDOWDECORATION=1 WAYLAND_DEBUG=client "$program" 2>"$work/requests.log" &
pid=$!
size="create_buffer(new id wl_buffer[@#][0-9]*, 0, ${expected%x*}, ${expected#*x},"
# As long as the other display tests wait for a window: the program under
# the sanitizers on a busy machine is slow to start.
for _ in $(seq $((patience * 10))); do
    grep -q "$size" "$work/requests.log" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $(tail -n 3 "$work/requests.log")"
    sleep 0.1
done
grep -q "$size" "$work/requests.log" || fail "no buffer of $expected: $(grep create_buffer "$work/requests.log" | head -n 3)"
grep -q 'set_title("Key Compare")' "$work/requests.log" || fail "the window's title is not 'Key Compare'"
grep -q 'set_app_id("keycompare")' "$work/requests.log" || fail "the window's app id is not the desktop entry's, keycompare"
grep -q "set_buffer_scale($scale)" "$work/requests.log" || fail "the buffer scale is not $scale"
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the program ended after showing its window"
kill "$pid"
echo "PASS: window 'Key Compare' (keycompare) shown at $expected, scale $scale, on $WAYLAND_DISPLAY"

[ -n "$tests" ] || exit 0
"$tests"
# Logging every request slows the program enough that the compositor keeps
# up, so this run checks the order of the captions, and the one above the
# back-pressure.
WAYLAND_DEBUG=client "$tests" completesAFullCompare 2>"$work/compare.log" >/dev/null ||
    fail "the logged full compare failed: $(tail -n 3 "$work/compare.log")"
# The main window's toplevel is the one first titled "Key Compare"; the
# file-open dialogs have toplevels of their own. libwayland 1.23 writes an
# object as name#id, earlier ones as name@id.
main=$(sed -n 's/.*-> \(xdg_toplevel[@#][0-9]*\)\.set_title("Key Compare")$/\1/p' "$work/compare.log" | head -n 1)
[ -n "$main" ] || fail "no window titled 'Key Compare' in the logged run"
sed -n "s/.*-> $main\.set_title(\"\(.*\)\")\$/\1/p" "$work/compare.log" >"$work/captions"
{
    echo "Key Compare"
    seq 0 $((rows - 1))
    echo "Key compare"
} >"$work/expected"
cmp -s "$work/captions" "$work/expected" ||
    fail "the captions sent differ from 'Key Compare', 0 to $((rows - 1)), 'Key compare': $(diff "$work/expected" "$work/captions" | head -n 5)"
echo "PASS: all $((rows + 2)) captions of a full compare reached the compositor in order"
