# Sourced by the Windows tests that run several Windows programs: a scratch
# folder $work, removed at exit, with a Wine prefix of the test's own in it,
# whose programs all end with the test; wine_wait waits until every program
# in it has ended, wine_stop ends them all and waits for the end.
work=$(mktemp -d)
export KEYCOMPARE_WINEPREFIX="$work/prefix"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
wine_wait() {
    WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -w
}
wine_stop() {
    WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -k 2>/dev/null || true
    WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -w 2>/dev/null || true
}
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit 'wine_stop; rm -rf "$work"'
