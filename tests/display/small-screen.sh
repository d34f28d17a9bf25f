#!/bin/sh
# On a screen too low for the window's given place (1366 x 768), checks that
# the program opens its window moved up just enough, its client area at
# EXPECTED (X,Y WIDTHxHEIGHT), every button of the bar inside the screen.
# Then clicks each of the four buttons at its place on the screen with real
# input and sees it act, and takes a screenshot of the whole screen. With a
# WINDOW_MANAGER named (one that takes --startup COMMAND, as openbox does),
# runs it first, so that the window has a frame.
# Usage (through scripts/displays/with-xvfb.sh -s 1366x768x24):
#   [WINDOW_MANAGER=openbox] small-screen.sh PROGRAM EXPECTED [SCREENSHOT]
set -eu
program=$1
expected=$2
screenshot=${3:-}
work=$(mktemp -d)
cleanup() {
    kill "$pid" ${manager:+"$manager"} 2>/dev/null || true
    rm -rf "$work"
}
pid=""
main=""
manager=""
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit cleanup

. "$(dirname "$0")/helpers.sh"

cd "$work"
if [ -n "${WINDOW_MANAGER:-}" ]; then
    # It runs its startup command once it manages windows.
    "$WINDOW_MANAGER" --startup "touch $work/managing" >/dev/null 2>&1 &
    manager=$!
    wait_for "$patience" sh -c "test -e $work/managing && echo up" >/dev/null || fail "$WINDOW_MANAGER did not start"
fi
"$program" &
pid=$!
main=$(wait_for "$patience" xdotool search --onlyvisible --name '^Key Compare$') || fail "no window 'Key Compare'"
eval "$(xwininfo -root | awk '/Width:/ {print "screen_width=" $2} /Height:/ {print "screen_height=" $2}')"
# A window manager frames the window after it appears, and the program then fits it again.
[ -z "$manager" ] || sleep 1
# The client area's place on the screen, which xwininfo gives also for a framed window.
eval "$(xwininfo -id "$main" | awk '/Absolute upper-left X:/ {print "X=" $4} /Absolute upper-left Y:/ {print "Y=" $4}
                                   /Width:/ {print "WIDTH=" $2} /Height:/ {print "HEIGHT=" $2}')"
[ "$X,$Y ${WIDTH}x$HEIGHT" = "$expected" ] || fail "window at $X,$Y ${WIDTH}x$HEIGHT, not $expected"

if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")"
    sleep 0.5
    import -window root "$screenshot"
fi

# Clicks the middle of the button at LEFT, WIDTH in the bar, after checking
# that the whole button lies on the screen. The bar is the client area's
# bottom 41 pixels; each button is 25 high, 8 below the bar's top.
click_button() {
    name=$1
    left=$((X + $2))
    top=$((Y + HEIGHT - 41 + 8))
    right=$((left + $3))
    bottom=$((top + 25))
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$screen_width" ] && [ "$bottom" -le "$screen_height" ] ||
        fail "button '$name' at $left,$top-$right,$bottom is not inside the ${screen_width}x$screen_height screen"
    xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
}

# Cancels the file-open dialog that a load button opened.
cancel_dialog() {
    dialog=$(wait_for "$patience" other_window) || fail "$1 opened no file-open dialog"
    xdotool windowfocus --sync "$dialog" key Escape
    wait_for "$patience" dialog_closed "$dialog" >/dev/null ||
        fail "the dialog of $1 did not close"
}

click_button "Save Result Key" 448 97
wait_for "$patience" sh -c "test -s keyf.txt && echo saved" >/dev/null || fail "Save Result Key wrote no keyf.txt"
[ "$(cat keyf.txt)" = "$(printf 'Memo3\r')" ] || fail "keyf.txt holds $(od -c keyf.txt)"
click_button "Compare/Found Best common permutation" 208 225
wait_for "$full_search_seconds" sh -c "xdotool getwindowname $main | grep -x 'Key compare'" >/dev/null || fail "the compare operation did not run"
click_button "Load Key 1" 16 75
cancel_dialog "Load Key 1"
click_button "Load Key 2" 112 75
cancel_dialog "Load Key 2"
echo "PASS: on ${screen_width}x$screen_height the window is at $X,$Y ${WIDTH}x$HEIGHT and all four buttons are on the screen and work"
