#!/bin/sh
# Drives the real KeyCompare.exe under Wine, with Wine's own X11 driver, on
# the X display in $DISPLAY (through scripts/displays/with-xvfb.sh), with real input
# events: its window's client area and caption; both keys loaded by typing
# their paths into the file-open dialog Wine shows; a compare to the exact
# report and the caption "Key compare"; keyf.txt byte for byte; the message
# box for a bad key, its title and text, and for a line of markup that names
# a picture; and a key file that another Windows program holds open for
# writing, refused.
# Usage: wine-e2e.sh KeyCompare.exe hold_open.exe [SCREENSHOT_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
program=$(realpath "$1")
hold_open=$(realpath "$2")
shots=${3:-}
"$scripts/lib/require-tools.sh" xdotool xwininfo xclip convert ${shots:+import}
work=$(mktemp -d)
# A Wine prefix of this test's own, whose programs all end with it.
export KEYCOMPARE_WINEPREFIX="$work/prefix"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
    exec 3>&- 2>/dev/null || true
    WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit cleanup

. "$here/../display/helpers.sh"

# The path as Windows programs under Wine see it: drive Z: is the root.
windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}

# Types a path into the file-open dialog and confirms it.
choose_file() {
    dialog=$(wait_for 20 other_window) || fail "no file-open dialog appeared"
    xdotool windowfocus --sync "$dialog"
    sleep 0.5
    xdotool type --delay 5 "$(windows_path "$1")"
    sleep 0.3
    xdotool key Return
    wait_for 20 dialog_closed "$dialog" >/dev/null ||
        fail "the dialog did not close after choosing $1"
}

write_keys "$work"
cp "$work/key1.txt" "$work/held.txt"

cd "$work"
# In a subshell, so that its end at the cleanup is no job of this shell's;
# Qt's notes on what Wine leaves unimplemented go to a log.
("$scripts/windows/wine-run.sh" "$program" >"$work/program.log" 2>&1 &)
main=$(wait_for 60 xdotool search --onlyvisible --name '^Key Compare$') || fail "no window 'Key Compare'"
# The Windows process, whose windows Wine marks with its process id.
pid=$(xdotool getwindowpid "$main")
size=$(xwininfo -id "$main" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
[ "$size" = 577x613 ] || fail "the client area is $size, not 577x613"
echo "PASS: window 'Key Compare' with a client area of 577x613"

load_key1
choose_file "$work/key1.txt"
load_key2
choose_file "$work/key2.txt"
compare
wait_for 120 sh -c "xdotool getwindowname $main | grep -x 'Key compare'" >/dev/null || fail "the compare operation did not end"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    import -window "$main" "$shots/windows-after-compare.png"
fi
save
wait_for 20 sh -c "test -s $work/keyf.txt && echo saved" >/dev/null || fail "keyf.txt was not written"
write_expected_result "$work/expected.txt"
cmp "$work/keyf.txt" "$work/expected.txt" || fail "keyf.txt differs from the expected result"
echo "PASS: two keys loaded through Wine's file-open dialog, compared and saved; keyf.txt is byte-exact"

load_key1
choose_file "$work/bad.txt"
read_message_box
[ "$title" = Keycompare ] || fail "the message box's title is '$title', not the executable's name, Keycompare"
[ "$text" = "'oops' is not a valid integer value." ] || fail "the message box says: $text"
printf '%s\n' "PASS: message box '$title' says: $text"
convert -size 400x400 xc:red "$work/picture.png"
check_markup_line "$work" "$(windows_path "$work/picture.png")"

# Another Windows program writes the file: the load is refused.
mkfifo "$work/holder-input"
("$scripts/windows/wine-run.sh" "$hold_open" "$(windows_path "$work/held.txt")" <"$work/holder-input" >"$work/holder-output" &)
exec 3>"$work/holder-input"
wait_for 30 grep -x held "$work/holder-output" >/dev/null || fail "the other program did not open held.txt"
load_key2
choose_file "$work/held.txt"
read_message_box
exec 3>&-
expected="Cannot open file $(windows_path "$work/held.txt")."
[ "$text" = "$expected" ] || fail "for a file open for writing elsewhere the message box says: $text"
printf '%s\n' "PASS: a key file another program holds open for writing is refused: $text"
