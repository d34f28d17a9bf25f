# Shell helpers of the real-display tests, on Linux and under Wine; sourced,
# with $pid the program's process and $main its main window once known.

# printf, not echo, which would take the backslashes of a Windows path for
# escapes.
fail() {
    printf 'FAIL: %s\n' "$*"
    exit 1
}

# How long a window or a file may take to appear, and a full search to end.
# Generous: they bound a wait that ends as soon as the thing happens, and
# under the sanitizers on a busy machine the program is many times slower.
# The build gives the search's bound, since it knows whether it sanitizes.
patience=30
full_search_seconds=${KEYCOMPARE_FULL_SEARCH_SECONDS:-300}

# Waits until `command` prints something, for up to `seconds`; if it never
# does, shows what its last try said on stderr, which tells why.
wait_for() {
    seconds=$1
    shift
    tries=$((seconds * 20))
    try_errors=$(mktemp)
    while [ "$tries" -gt 0 ]; do
        out=$("$@" 2>"$try_errors" || true)
        [ -n "$out" ] && {
            rm -f "$try_errors"
            echo "$out"
            return 0
        }
        sleep 0.05
        tries=$((tries - 1))
    done
    cat "$try_errors" >&2
    rm -f "$try_errors"
    return 1
}

# The windows of the program other than the main one: the dialog or message box.
other_window() {
    for w in $(xdotool search --onlyvisible --pid "$pid"); do
        [ "$w" != "$main" ] && echo "$w" && return 0
    done
    return 0
}
# Says "closed" once dialog $1 is gone and with it any popup of the program
# (an override-redirect window, such as the file name completer's list), whose
# pointer grab would take the next click. A message box the dialog's choice
# brings up may already be there.
dialog_closed() {
    for w in $(xdotool search --onlyvisible --pid "$pid"); do
        [ "$w" = "$1" ] && return 0
        xwininfo -id "$w" | grep -q "Override Redirect State: yes" && return 0
    done
    echo closed
}

# Points at a place in the main window (x, y in its client area) and clicks.
click_at() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
}
# Centres of the buttons: the bar starts at y 572, each button at y 8 in it.
load_key1() { click_at 53 592; }
load_key2() { click_at 149 592; }
compare() { click_at 320 592; }
save() { click_at 496 592; }

# Reads the message box into $title, $text (what it copies with Ctrl+C) and
# $height (its window's, in pixels), then closes it.
read_message_box() {
    box=$(wait_for "$patience" other_window) || fail "no message box appeared"
    title=$(xdotool getwindowname "$box")
    height=$(xwininfo -id "$box" | awk '/Height:/ { print $2 }')
    xdotool windowfocus --sync "$box"
    sleep 0.3
    xdotool key ctrl+c
    sleep 0.5
    text=$(xclip -o -selection clipboard | tr -d '\r' || true)
    xdotool key Return
    wait_for "$patience" dialog_closed "$box" >/dev/null ||
        fail "the message box did not close"
}

# Loads as key 1, through choose_file, a key file whose first line is an
# image tag naming $2 (as the program names it; the caller makes the file)
# and checks that the box quotes the line as it is. A box that took the line
# for markup would open the image: where it is a FIFO that nobody writes it
# would never answer, and where it is a picture 400 pixels high it would
# draw it, and grow past that height. $1: the folder for the key file.
check_markup_line() {
    line="<img src=\"$2\">"
    {
        printf '%s\r\n' "$line"
        seq 255 | sed 's/$/\r/'
    } >"$1/markup.txt"
    load_key1
    choose_file "$1/markup.txt"
    read_message_box
    [ "$text" = "'$line' is not a valid integer value." ] || fail "for a line of markup the message box says: $text"
    [ "$height" -lt 400 ] || fail "the message box is $height pixels high: it drew the image its line names"
    printf '%s\n' "PASS: a line of markup is quoted as it is: $text"
}

# The keys of a real-input run, in folder $1: key1.txt holds 0 to 255 with
# CR LF, key2.txt the same reversed with LF only, bad.txt a line that is no
# integer.
write_keys() {
    seq 0 255 | sed 's/$/\r/' >"$1/key1.txt"
    seq 255 -1 0 >"$1/key2.txt"
    printf 'oops\r\n' >"$1/bad.txt"
}
# What keyf.txt holds after comparing those two, into file $1: key 2 is key 1
# reversed, which the last map of the family undoes, so all 256 agree.
write_expected_result() {
    {
        seq 0 255 | sed 's/$/\r/'
        printf '\r\n\r\n\r\nCommon keys found = 256\r\n'
    } >"$1"
}
