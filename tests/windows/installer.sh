#!/bin/sh
# Reads the Windows installer's manifest, which says it draws at the
# system's DPI. Runs the installer silently under Wine, in a Wine prefix of its
# own, in both its modes: for all users (/S /AllUsers, into Program Files)
# and for the person alone (/S /CurrentUser, into their own Programs folder,
# and into one chosen with /D=). For each it checks what was installed (the
# program, its notes and licences, the uninstaller), the Apps & features
# entry in the mode's own registry hive with the types of its values, and
# the Start-menu entry "Key Compare" and its working folder; starts the
# program from that entry, on the X display in $DISPLAY (through
# scripts/displays/with-xvfb.sh), and saves keyf.txt into the profile folder;
# installs again over it, which leaves one copy in the folder chosen first
# and one entry; then uninstalls it with the entry's QuietUninstallString
# and checks that nothing of it is left: no file, no folder, no registry
# key.
# Usage: installer.sh KeyCompare-VERSION-win64.exe [SCREENSHOT_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
installer=$(realpath "$1")
shots=${2:-}
"$scripts/lib/require-tools.sh" xdotool strings wrestool xmllint ${shots:+import}
[ -f "$installer" ] || { echo "FAIL: no installer $installer (the workflow's package step makes it)"; exit 1; }
version=$(basename "$installer" | sed -n 's/^KeyCompare-\(.*\)-win64\.exe$/\1/p')
[ -n "$version" ] || { echo "FAIL: $installer is not named KeyCompare-VERSION-win64.exe"; exit 1; }
. "$here/wine-prefix.sh"
. "$here/../display/helpers.sh"
. "$here/manifest.sh"

# Drawn at the system's DPI, not stretched by Windows.
read_manifest "$installer"
check_manifest "DPI awareness" "//*[local-name()='dpiAware' and $settings2005]" true

# Runs a Windows program and waits until it and all it started have ended,
# as the uninstaller hands its work to a copy of itself.
run_to_end() {
    "$scripts/windows/wine-run.sh" "$@"
    wine_wait
}
# A folder Windows names by a variable, as Windows programs here see it.
windows_folder() {
    "$scripts/windows/wine-run.sh" cmd /c echo "%$1%"
}
unix_path() {
    "$scripts/windows/wine-run.sh" winepath -u "$1"
}
# Every file and folder of the prefix's drive but the temporary ones, and
# every registry key, as they stand.
snapshot() {
    (cd "$KEYCOMPARE_WINEPREFIX/drive_c" && find . | grep -v -i -e '/temp/' -e '/temp$' | sort) >"$1.files"
    grep -h '^\[' "$KEYCOMPARE_WINEPREFIX"/*.reg | sed 's/ [0-9]*$//' | sort >"$1.keys"
}
# The values of the program's Apps & features entry in a hive (HKLM or
# HKCU), one a line: name, type and value, as reg.exe shows them.
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Key Compare'
entry() {
    "$scripts/windows/wine-run.sh" reg query "$1\\$uninstall_key" 2>/dev/null |
        sed -n 's/^    \([A-Za-z]*\)    \(REG_[A-Z_]*\)    \(.*\)$/\1 \2 \3/p' | sort
}

# Checks an install in a mode: the files in its folder, the Apps &
# features entry in its hive and none in the other, and the Start-menu
# entry and its working folder.
# Usage: check_install AllUsers|CurrentUser FOLDER MENU_FOLDER
check_install() {
    mode=$1
    folder=$2
    menu=$3
    installed=$(unix_path "$folder")
    for file in KeyCompare.exe Uninstall.exe LICENSE.txt README.txt THIRD-PARTY.txt licences/qt/LGPL-3.0-only.txt \
        licences/qt/GPL-3.0-only.txt licences/highway/LICENSE licences/mingw-w64/copyright licences/gcc/copyright; do
        [ -f "$installed/$file" ] || fail "the installer for $mode did not install $file into $folder"
    done
    copies=$(find "$KEYCOMPARE_WINEPREFIX/drive_c" -name KeyCompare.exe | wc -l)
    [ "$copies" -eq 1 ] || fail "$copies copies of KeyCompare.exe: $(find "$KEYCOMPARE_WINEPREFIX/drive_c" -name KeyCompare.exe)"
    "$scripts/lib/keycmp-check.sh" "$scripts/windows/wine-run.sh" "$folder\\keycmp.exe"

    case $mode in
        AllUsers) hive=HKLM other=HKCU ;;
        *) hive=HKCU other=HKLM ;;
    esac
    entry "$hive" >"$work/entry"
    size=$(sed -n 's/^EstimatedSize REG_DWORD //p' "$work/entry")
    size=$((${size:-0}))
    sed '/^EstimatedSize /d' "$work/entry" >"$work/entry.values"
    sort >"$work/entry.expected" <<EOF
DisplayIcon REG_SZ $folder\\KeyCompare.exe
DisplayName REG_SZ Key Compare
DisplayVersion REG_SZ $version
InstallLocation REG_SZ $folder
NoModify REG_DWORD 0x1
NoRepair REG_DWORD 0x1
Publisher REG_SZ The Key Compare developers
QuietUninstallString REG_SZ "$folder\\Uninstall.exe" /$mode /S
UninstallString REG_SZ "$folder\\Uninstall.exe" /$mode
EOF
    diff "$work/entry.expected" "$work/entry.values" >"$work/entry.diff" ||
        fail "the Apps & features entry in $hive differs from the expected one: $(cat "$work/entry.diff")"
    # The size in KiB that the entry gives, within a KiB a file of what is there.
    bytes=$(find "$installed" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
    files=$(find "$installed" -type f | wc -l)
    [ "$size" -gt 0 ] && [ $((size - bytes / 1024)) -le "$files" ] && [ $((bytes / 1024 - size)) -le "$files" ] ||
        fail "EstimatedSize is '$size' KiB, but $bytes bytes are installed"
    [ -z "$(entry "$other")" ] || fail "an install for $mode wrote an Apps & features entry in $other too"

    shortcut="$(unix_path "$menu")/Key Compare.lnk"
    [ -f "$shortcut" ] || fail "no Start-menu entry 'Key Compare' in $menu"
    # The working folder, stored as written, which Windows expands for
    # whoever starts the entry.
    strings -el "$shortcut" | grep -qx '%USERPROFILE%' ||
        fail "the Start-menu entry's working folder is not %USERPROFILE%: $(strings -el "$shortcut")"
    printf '%s\n' "PASS: installed for $mode into $folder, one copy, with its notes, licences, uninstaller and Start-menu entry;
 its Apps & features entry in $hive, as expected, with EstimatedSize $size KiB"
}

# Starts the program from its Start-menu entry, as a person starts it, and
# saves: keyf.txt lands in the profile folder.
start_from_menu() {
    menu=$1
    shot=$2
    ("$scripts/windows/wine-run.sh" start "$menu\\Key Compare.lnk" >"$work/program.log" 2>&1 &)
    main=$(wait_for 60 xdotool search --onlyvisible --name '^Key Compare$') ||
        fail "the installed program showed no window 'Key Compare'"
    if [ -n "$shots" ]; then
        mkdir -p "$shots"
        import -window "$main" "$shots/$shot"
    fi
    save
    saved="$profile/keyf.txt"
    wait_for 20 sh -c "test -s '$saved' && echo saved" >/dev/null || fail "Save Result Key wrote no keyf.txt into the profile folder"
    [ "$(cat "$saved")" = "$(printf 'Memo3\r\n')" ] || fail "keyf.txt in the profile folder holds: $(od -c "$saved" | head -n 2)"
    wine_stop
    # The result file is the person's, not the program's: it stays, and is
    # no part of what the uninstaller must remove.
    rm "$saved"
    echo "PASS: the Start-menu entry starts the program in the profile folder, where it saves keyf.txt"
}

# Uninstalls as package managers do, with the entry's QuietUninstallString.
uninstall() {
    hive=$1
    quiet=$(entry "$hive" | sed -n 's/^QuietUninstallString REG_SZ //p')
    program=${quiet#\"}
    program=${program%%\"*}
    # shellcheck disable=SC2086
    run_to_end "$program" ${quiet##*\" }
    snapshot "$work/after"
    diff "$work/before.files" "$work/after.files" >"$work/files.diff" || fail "the uninstaller left files behind: $(cat "$work/files.diff")"
    diff "$work/before.keys" "$work/after.keys" >"$work/keys.diff" || fail "the uninstaller left registry keys behind: $(cat "$work/keys.diff")"
    echo "PASS: uninstalled silently with its QuietUninstallString, leaving no file, folder or registry key behind"
}

# A fresh prefix, as it stands before the installer runs, with the folder
# of the person's own programs and the key of their own Apps & features
# entries: the first program installed for one user makes them, and they
# stay, as they are no program's own.
run_to_end cmd /c exit
local_programs="$(windows_folder LOCALAPPDATA)\\Programs"
mkdir -p "$(unix_path "$local_programs")"
run_to_end reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /f >/dev/null
snapshot "$work/before"
profile=$(unix_path "$(windows_folder USERPROFILE)")
cd "$work"

# For all users: Program Files and the machine's Start menu.
menu="$(windows_folder ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs\\Key Compare"
run_to_end "$installer" /S /AllUsers
check_install AllUsers 'C:\Program Files\Key Compare' "$menu"
start_from_menu "$menu" windows-installed.png
run_to_end "$installer" /S /AllUsers
check_install AllUsers 'C:\Program Files\Key Compare' "$menu"
echo "PASS: installed again for all users over the first install"
uninstall HKLM

# For the person alone: into their own Programs folder; then into a folder
# of their choice, where it stays when installed again without one.
menu="$(windows_folder APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Key Compare"
run_to_end "$installer" /S /CurrentUser
check_install CurrentUser "$local_programs\\Key Compare" "$menu"
uninstall HKCU
run_to_end "$installer" /S /CurrentUser '/D=C:\KeyCompare'
check_install CurrentUser 'C:\KeyCompare' "$menu"
start_from_menu "$menu" windows-installed-current-user.png
run_to_end "$installer" /S /CurrentUser
check_install CurrentUser 'C:\KeyCompare' "$menu"
echo "PASS: installed again for the person alone over the first install, in the folder chosen then"
uninstall HKCU
