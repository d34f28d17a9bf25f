#!/bin/sh
# Runs a Windows program under Wine (64-bit only) in a Wine prefix of the
# project's own, which it makes on first use: $KEYCOMPARE_WINEPREFIX, by
# default keycompare/wine in the user's cache folder. The prefix is made
# without prompts and without the Mono and Gecko add-ons, which nothing here
# needs; Wine's own diagnostics stay off unless $WINEDEBUG asks for them.
# CMake runs the Windows build's tests through this (its cross-compiling
# emulator), and the Windows display tests start the program with it.
# Usage: wine-run.sh PROGRAM.exe [ARGUMENT...]
set -eu
WINEPREFIX=${KEYCOMPARE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/keycompare/wine}
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
# Debian puts the 64-bit loader beside Wine's libraries, not on PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || { echo "wine-run.sh: Wine is not installed (Debian packages wine and wine64)" >&2; exit 1; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Tests run in parallel: the first one makes the prefix, the others wait.
    # The registry is on disk once the Wine server has ended.
    flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || { "$1" wineboot --init && "$2" -w; } >/dev/null 2>&1' \
        sh "$wine" "$wineserver"
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run.sh: Wine could not make its prefix $WINEPREFIX" >&2; exit 1; }
fi
exec "$wine" "$@"
