#!/bin/sh
# Checks that KeyCompare.exe stands alone: it imports no DLL but those that
# Windows itself ships, runs as a GUI program (no console window), and
# carries its icon, a version resource with the project's version, and its
# manifest: run as the user who starts it, for Windows 10 and 11, aware of
# each monitor's DPI, of long paths, and with Common Controls 6; and no link
# time, which would make every build of one commit another file.
# Usage: exe-check.sh KeyCompare.exe VERSION
set -eu
exe=$1
version=$2
fail() {
    echo "FAIL: $*"
    exit 1
}
headers=$(x86_64-w64-mingw32-objdump -p "$exe")

# Windows' own DLLs: the system's core, its window, graphics, shell and
# text services, and the C run-time every Windows has carried since XP; and
# the API sets (api-ms-win-core-*) that Windows 8 and later resolve to their
# own DLLs, as Qt 6, which needs Windows 10, asks for some.
system_dlls="advapi32 authz bcrypt comctl32 comdlg32 crypt32 d2d1 d3d11 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32
 mpr msvcrt netapi32 ntdll ole32 oleaut32 psapi rpcrt4 secur32 setupapi shcore shell32 shlwapi user32 userenv
 uxtheme version winmm wtsapi32 ws2_32"
imports=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
[ -n "$imports" ] || fail "no imports read off $exe"
foreign=""
for dll in $imports; do
    case $dll in api-ms-win-core-*) continue ;; esac
    echo " $system_dlls " | tr '\n' ' ' | grep -q " ${dll%.dll} " || foreign="$foreign $dll"
done
[ -z "$foreign" ] || fail "$exe imports DLLs that Windows does not ship:$foreign"
echo "PASS: imports only Windows' own DLLs:" $imports

echo "$headers" | grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' || fail "not a GUI program: $(echo "$headers" | grep '^Subsystem')"
echo "PASS: a GUI program (subsystem 2, no console window)"

resources=$(wrestool -l "$exe")
echo "$resources" | grep -q -- '--type=14 ' || fail "no icon resource: $resources"
versions=$(wrestool -x --raw --type=16 "$exe" | strings -el)
for field in FileVersion ProductVersion; do
    echo "$versions" | grep -A1 -x "$field" | tail -n 1 | grep -qx "$version" || fail "$field is not $version: $versions"
done
echo "PASS: icon and version $version resources"

# The PE header is where the DOS header's last field points; its time stamp
# is 8 bytes into it.
pe_header=$(od --endian=little -An -tu4 -j60 -N4 "$exe" | tr -d ' ')
stamp=$(od --endian=little -An -tu4 -j$((pe_header + 8)) -N4 "$exe" | tr -d ' ')
[ "$stamp" = 0 ] || fail "the PE header carries a time stamp, $(date -u -d @"$stamp")"
echo "PASS: no link time in the PE header"

. "$(dirname "$0")/manifest.sh"
read_manifest "$exe"
check_manifest "execution level" "//*[local-name()='requestedExecutionLevel' and $asm3]/@level" asInvoker
check_manifest "UI access" "//*[local-name()='requestedExecutionLevel' and $asm3]/@uiAccess" false
# Windows 10 and 11 share one id.
check_manifest "supported system (Windows 10 and 11)" \
    "//*[local-name()='supportedOS' and namespace-uri()='urn:schemas-microsoft-com:compatibility.v1']/@Id" \
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
check_manifest "DPI awareness" "//*[local-name()='dpiAwareness' and $settings2016]" PerMonitorV2
# What systems before Windows 10 1607, which know no dpiAwareness, read.
check_manifest "DPI awareness before Windows 10 1607" \
    "//*[local-name()='dpiAware' and $settings2005]" true/pm
check_manifest "long path awareness" "//*[local-name()='longPathAware' and $settings2016]" true
controls="//*[local-name()='dependency' and $asm1]/*[local-name()='dependentAssembly']/*[local-name()='assemblyIdentity' and @name='Microsoft.Windows.Common-Controls']"
check_manifest "Common Controls version" "$controls/@version" 6.0.0.0
check_manifest "Common Controls key" "$controls/@publicKeyToken" 6595b64144ccf1df
