#!/bin/sh
# Runs a Windows program under Wine (64-bit only) in a Wine prefix of the
# project's own, which it makes on first use: $KEYCOMPARE_WINEPREFIX, by
# default keycompare/wine in the user's cache folder. The prefix is made
# without prompts and without the Mono and Gecko add-ons, which nothing here
# needs, in a folder of the user's own; Wine's own diagnostics stay off
# unless $WINEDEBUG asks for them.
# CMake runs the Windows build's tests through this (its cross-compiling
# emulator), and the Windows display tests start the program with it. The
# program's standard output comes with LF line ends, as the tools reading it
# here expect (CTest's test discovery among them), not Windows' CR LF; the
# exit status is the program's.
# Usage: wine-run.sh PROGRAM.exe [ARGUMENT...]
set -eu
WINEPREFIX=${KEYCOMPARE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/keycompare/wine}
WINEDEBUG=${WINEDEBUG:--all}
WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
# Wine gives a Windows file name to the system in the locale's character
# set, where a name outside ASCII has no bytes under the POSIX locale (a
# login without LANG): UTF-8 then, as a desktop's locale has it.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
# Wine keeps the host's QT_ variables from Windows programs, which would
# take them for their own Qt's, and hands on WINEQT_... as QT_... instead:
# those set here are for the program. Qt writes its messages, and Qt Test its
# results, to the debugger where no console window is attached, as under
# Wine: forced to, it writes them to the streams here.
export QT_FORCE_STDERR_LOGGING=1
for variable in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$variable=\"\$$variable\""
done
# Debian puts the 64-bit loader beside Wine's libraries, not on PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[ -x "$wine" ] || { echo "wine-run.sh: Wine is not installed (Debian packages wine and wine64)" >&2; exit 1; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Tests run in parallel: the first one makes the prefix, the others wait.
    # The registry is on disk once the Wine server has ended.
    # Programs draw on the X server in $DISPLAY, or with none on Wine's null
    # display driver, which runs them, their windows and fonts included, with
    # no screen at all.
    # Wine's own fonts (Debian's fonts-wine: MS Sans Serif, Tahoma and the
    # others Windows has) go where Windows keeps them, since Debian 12's Wine
    # looks for them in a folder that does not exist.
    # Wine's messages while it makes the prefix are kept beside it; they
    # tell why when it could not (Wine makes none in a folder of another
    # user's, such as /tmp itself). The prefix is made when its registry is
    # there, whatever the last step's status.
    flock "$WINEPREFIX.lock" sh -c '[ -f "$WINEPREFIX/system.reg" ] || {
            "$1" wineboot --init &&
            "$1" reg add "HKCU\Software\Wine\Drivers" /v Graphics /d x11,null /f &&
            "$2" -w &&
            for font in /usr/share/wine/fonts/*; do
                [ -e "$font" ] && ln -sf "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
            done
        } >"$WINEPREFIX.log" 2>&1' sh "$wine" "$wineserver" || true
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-run.sh: Wine could not make its prefix $WINEPREFIX:" >&2
        tail -n 5 "$WINEPREFIX.log" >&2
        exit 1
    fi
fi
status=$(mktemp)
. "$(dirname "$0")/../lib/signals.sh"
on_exit 'rm -f "$status"'
{
    code=0
    "$wine" "$@" || code=$?
    echo "$code" >"$status"
} | sed -u 's/\r$//'
exit "$(cat "$status")"
