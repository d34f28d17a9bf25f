#!/bin/sh
# Runs the Windows installer silently (/S) under Wine in a Wine prefix of
# its own, checks what it installed (the program, its notes and licences,
# the Start-menu entry "Key Compare", the uninstaller and its registration),
# starts the program from its Start-menu entry, on the X display in
# $DISPLAY (through scripts/with-xvfb.sh), then uninstalls it silently and
# checks that nothing of it is left: no file, no folder, no registry entry.
# Usage: installer.sh KeyCompare-VERSION-win64.exe [SCREENSHOT_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
installer=$(realpath "$1")
shots=${2:-}
"$scripts/require-tools.sh" xdotool ${shots:+import}
[ -f "$installer" ] || { echo "FAIL: no installer $installer (the workflow's package step makes it)"; exit 1; }
work=$(mktemp -d)
# A Wine prefix of this test's own, whose programs all end with it.
export KEYCOMPARE_WINEPREFIX="$work/prefix"
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
cleanup() {
    WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
. "$here/../display/helpers.sh"

# Runs a Windows program and waits until it and all it started have ended,
# as the uninstaller hands its work to a copy of itself.
run_to_end() {
    "$scripts/wine-run.sh" "$@"
    WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -w
}
# Every file and folder of the prefix's drive but the temporary ones, and
# every registry key, as they stand.
snapshot() {
    (cd "$KEYCOMPARE_WINEPREFIX/drive_c" && find . | grep -v -i -e '/temp/' -e '/temp$' | sort) >"$1.files"
    grep -h '^\[' "$KEYCOMPARE_WINEPREFIX"/*.reg | sed 's/ [0-9]*$//' | sort >"$1.keys"
}

drive="$KEYCOMPARE_WINEPREFIX/drive_c"
installed="$drive/Program Files/Key Compare"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Key Compare"

# A fresh prefix, as it stands before the installer runs.
run_to_end cmd /c exit
snapshot "$work/before"

run_to_end "$installer" /S
for file in KeyCompare.exe Uninstall.exe LICENSE.txt README.txt THIRD-PARTY.txt licences/qt/LGPL-3.0-only.txt \
    licences/qt/GPL-3.0-only.txt licences/highway/LICENSE licences/mingw-w64/copyright; do
    [ -f "$installed/$file" ] || fail "the installer did not install $file into Program Files\\Key Compare"
done
[ -f "$menu/Key Compare.lnk" ] || fail "no Start-menu entry 'Key Compare': $(find "$drive/ProgramData" -name '*.lnk')"
grep -q '"DisplayName"="Key Compare"' "$KEYCOMPARE_WINEPREFIX/system.reg" || fail "the program is not registered for uninstalling"
echo "PASS: installed into Program Files\\Key Compare with its notes, licences, Start-menu entry and uninstaller"

# Started from its Start-menu entry, as a person starts it: in the Documents
# folder (the public one, for an install for all users), where the result
# file is saved.
cd "$work"
("$scripts/wine-run.sh" start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Key Compare\\Key Compare.lnk" \
    >"$work/program.log" 2>&1 &)
main=$(wait_for 60 xdotool search --onlyvisible --name '^Key Compare$') || fail "the installed program showed no window 'Key Compare'"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    import -window "$main" "$shots/windows-installed.png"
fi
save
saved="$drive/users/Public/Documents/keyf.txt"
wait_for 20 sh -c "test -s '$saved' && echo saved" >/dev/null || fail "Save Result Key wrote no keyf.txt into the Documents folder"
[ "$(cat "$saved")" = "$(printf 'Memo3\r\n')" ] || fail "keyf.txt in the Documents folder holds: $(od -c "$saved" | head -n 2)"
WINEPREFIX="$KEYCOMPARE_WINEPREFIX" "$wineserver" -k
# The result file is the person's, not the program's: it stays, and is
# no part of what the uninstaller must remove.
rm "$saved"
echo "PASS: the Start-menu entry starts the program in the Documents folder, where it saves keyf.txt"

run_to_end "C:\\Program Files\\Key Compare\\Uninstall.exe" /S
snapshot "$work/after"
diff "$work/before.files" "$work/after.files" >"$work/files.diff" || fail "the uninstaller left files behind: $(cat "$work/files.diff")"
diff "$work/before.keys" "$work/after.keys" >"$work/keys.diff" || fail "the uninstaller left registry keys behind: $(cat "$work/keys.diff")"
echo "PASS: uninstalled silently, leaving no file, folder or registry key behind"
