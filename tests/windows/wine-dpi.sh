#!/bin/sh
# Runs the real KeyCompare.exe under Wine at a system DPI of LOGPIXELS (96
# is 100 %, 144 is 150 %, 192 is 200 %), set in the registry of a Wine
# prefix of the test's own, on the X display in $DISPLAY (through
# scripts/displays/with-xvfb.sh -s WIDTHxHEIGHTxDEPTH). Checks that the window's
# client area is EXPECTED (X,Y WIDTHxHEIGHT, in the screen's pixels), that it
# and the Save button at its scaled place lie wholly on the screen, and that
# a real click there writes keyf.txt; takes a screenshot of the whole screen.
# Usage: wine-dpi.sh KeyCompare.exe LOGPIXELS EXPECTED [SCREENSHOT]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
program=$(realpath "$1")
dpi=$2
expected=$3
screenshot=${4:-}
"$scripts/lib/require-tools.sh" xdotool xwininfo ${screenshot:+import}
. "$here/wine-prefix.sh"
. "$here/../display/helpers.sh"

# Wine reads the system DPI when its first program starts, so the prefix's
# server ends before the program starts.
"$scripts/windows/wine-run.sh" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
wine_stop

cd "$work"
("$scripts/windows/wine-run.sh" "$program" >"$work/program.log" 2>&1 &)
main=$(wait_for 60 xdotool search --onlyvisible --name '^Key Compare$') || fail "no window 'Key Compare'"
pid=$(xdotool getwindowpid "$main")
eval "$(xwininfo -root | awk '/Width:/ {print "screen_width=" $2} /Height:/ {print "screen_height=" $2}')"
# Without a window manager the X window is the client area, where the
# program placed it. The program fits its window again once it has its
# frame, just after it is first shown, so the window may still move: the
# client area is read until it is the expected one, for as long as a window
# may take to appear, and the last one read is judged.
client_area() {
    xwininfo -id "$main" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
                                /Width:/ {w = $2} /Height:/ {h = $2} END {printf "%s,%s %sx%s\n", x, y, w, h}'
}
expected_area() {
    [ "$(client_area)" = "$expected" ] && echo "$expected"
}
wait_for "$patience" expected_area >/dev/null || true
eval "$(client_area | awk -F '[, x]' '{print "X=" $1, "Y=" $2, "WIDTH=" $3, "HEIGHT=" $4}')"
if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")"
    sleep 0.5
    import -window root "$screenshot"
fi
[ "$X,$Y ${WIDTH}x$HEIGHT" = "$expected" ] || fail "at $dpi dpi the client area is at $X,$Y ${WIDTH}x$HEIGHT, not $expected"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le "$screen_width" ] && [ $((Y + HEIGHT)) -le "$screen_height" ] ||
    fail "the client area at $X,$Y ${WIDTH}x$HEIGHT is not inside the ${screen_width}x$screen_height screen"

# Save Result Key is 97 x 25 at 448, 8 in the bar, the client area's bottom
# 41 pixels, all at 96 dpi; on the screen each length is scaled by the DPI.
eval "$(awk -v s="$dpi" -v x="$X" -v y="$Y" -v h="$HEIGHT" 'BEGIN {
    s /= 96
    bar = y + h - 41 * s
    printf "left=%d top=%d right=%d bottom=%d\n", x + 448 * s, bar + 8 * s, x + 545 * s, bar + 33 * s }')"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le "$screen_width" ] && [ "$bottom" -le "$screen_height" ] ||
    fail "Save Result Key at $left,$top-$right,$bottom is not inside the ${screen_width}x$screen_height screen"
xdotool mousemove $(((left + right) / 2)) $(((top + bottom) / 2)) click 1
wait_for "$patience" sh -c "test -s keyf.txt && echo saved" >/dev/null || fail "a click at Save Result Key's place wrote no keyf.txt"
[ "$(cat keyf.txt)" = "$(printf 'Memo3\r')" ] || fail "keyf.txt holds $(od -c keyf.txt)"
echo "PASS: at $dpi dpi on ${screen_width}x$screen_height the client area is at $X,$Y ${WIDTH}x$HEIGHT, on the screen, and Save Result Key at its scaled place works"
