#!/bin/sh
# The optional signing, with a throwaway self-signed code-signing
# certificate that openssl makes here, given through the environment as a
# packager gives it: KeyCompare.exe as it is installed (stripped, as CPack
# packages it) and the installer that CPack makes, with the uninstaller it
# installs, each carry a signature that osslsigncode verifies against that
# certificate; the signed program starts under Wine and shows its window, on
# the X display in $DISPLAY (through scripts/displays/with-xvfb.sh).
# Usage: signing.sh BUILD_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
build=$(realpath "$1")
"$scripts/lib/require-tools.sh" openssl osslsigncode xdotool
. "$here/wine-prefix.sh"
. "$here/../display/helpers.sh"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Key Compare test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/certificate.pem" 2>"$work/openssl.log" ||
    fail "openssl made no certificate: $(cat "$work/openssl.log")"
export KEYCOMPARE_SIGN_CERTIFICATE="$work/certificate.pem" KEYCOMPARE_SIGN_KEY="$work/key.pem"

verify() {
    osslsigncode verify -CAfile "$work/certificate.pem" "$1" >"$work/verify.log" 2>&1 ||
        fail "$2 carries no signature that verifies: $(cat "$work/verify.log")"
    grep -q '^Signature verification: ok' "$work/verify.log" || fail "$2: $(cat "$work/verify.log")"
}

cmake --install "$build" --prefix "$work/installed" --strip >"$work/install.log" 2>&1 ||
    fail "the install step failed: $(cat "$work/install.log")"
verify "$work/installed/KeyCompare.exe" "the installed KeyCompare.exe"
echo "PASS: KeyCompare.exe, installed and stripped, is signed and verifies"

cd "$work"
("$scripts/windows/wine-run.sh" "$work/installed/KeyCompare.exe" >"$work/program.log" 2>&1 &)
wait_for 60 xdotool search --onlyvisible --name '^Key Compare$' >/dev/null || fail "the signed program showed no window 'Key Compare'"
wine_stop
echo "PASS: the signed KeyCompare.exe starts under Wine and shows its window"

cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    fail "CPack made no installer: $(cat "$work/cpack.log")"
installer=$(find "$work/packages" -maxdepth 1 -name 'KeyCompare-*-win64.exe')
[ -n "$installer" ] || fail "no installer in $work/packages: $(cat "$work/cpack.log")"
verify "$installer" "the installer"
"$scripts/windows/wine-run.sh" "$installer" /S /CurrentUser '/D=C:\KeyCompare'
wine_wait
for file in KeyCompare.exe Uninstall.exe; do
    verify "$KEYCOMPARE_WINEPREFIX/drive_c/KeyCompare/$file" "the installed $file"
done
echo "PASS: the installer, and the program and uninstaller it installs, are signed and verify"
