#!/bin/sh
# Drives the real program on the X display in $DISPLAY with real input
# events: loads two keys by typing their paths into the real file-open
# dialog, compares, saves, and checks keyf.txt byte for byte; then loads a
# bad key file and reads the message box's text back from the clipboard, and
# one whose line is markup that names a FIFO.
# Usage (through scripts/displays/with-xvfb.sh): e2e.sh PROGRAM [SCREENSHOT_DIR]
set -eu
program=$1
shots=${2:-}
"$(dirname "$0")/../../scripts/lib/require-tools.sh" xdotool xwininfo xclip ${shots:+import}
work=$(mktemp -d)
cleanup() {
    kill "$launched" 2>/dev/null || true
    rm -rf "$work"
}
launched=""
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit cleanup

. "$(dirname "$0")/helpers.sh"

# Types a path into the file-open dialog and confirms it.
choose_file() {
    dialog=$(wait_for "$patience" other_window) || fail "no file-open dialog appeared"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 2 "$1"
    sleep 0.2
    xdotool key Return
    wait_for "$patience" dialog_closed "$dialog" >/dev/null ||
        fail "the dialog did not close after choosing $1"
}

write_keys "$work"

cd "$work"
"$program" &
launched=$!
main=$(wait_for "$patience" xdotool search --onlyvisible --name '^Key Compare$') || fail "no window 'Key Compare'"
# The program's own process, which a launcher (a chroot through sudo) starts
# under another id than its own.
pid=$(xdotool getwindowpid "$main")

load_key1
choose_file "$work/key1.txt"
load_key2
choose_file "$work/key2.txt"
compare
wait_for "$full_search_seconds" sh -c "xdotool getwindowname $main | grep -x 'Key compare'" >/dev/null || fail "the compare operation did not end"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    import -window "$main" "$shots/after-compare.png"
fi
save
wait_for "$patience" sh -c "test -s $work/keyf.txt && echo saved" >/dev/null || fail "keyf.txt was not written"
write_expected_result "$work/expected.txt"
cmp "$work/keyf.txt" "$work/expected.txt" || fail "keyf.txt differs from the expected result"
echo "PASS: two keys loaded through the dialog, compared and saved; keyf.txt is byte-exact"

load_key1
choose_file "$work/bad.txt"
read_message_box
echo "$text" | grep -qx "'oops' is not a valid integer value." || fail "message box text was: $text"
echo "PASS: message box '$title' says: 'oops' is not a valid integer value."

mkfifo "$work/picture.fifo"
check_markup_line "$work" "$work/picture.fifo"
