#!/bin/sh
# Signs a Windows program or installer in place with Authenticode (Debian's
# osslsigncode), when a certificate is given; without one it leaves the file
# as it is. The build runs it on KeyCompare.exe as it is packaged and on the
# installer and its uninstaller as makensis writes them (cmake/WindowsSigning.cmake).
#   KEYCOMPARE_SIGN_CERTIFICATE  the certificate (PEM or DER), or a PKCS#12
#                                file with the key too
#   KEYCOMPARE_SIGN_KEY          the private key, unless the certificate is
#                                a PKCS#12 file
#   KEYCOMPARE_SIGN_PASSWORD     the key's password, if it has one
#   KEYCOMPARE_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamp server, so that
#                                the signature outlives the certificate
# With SOURCE_DATE_EPOCH set, that is the signing time.
# Usage: sign-windows.sh FILE
set -eu
file=$1
certificate=${KEYCOMPARE_SIGN_CERTIFICATE:-}
[ -n "$certificate" ] || exit 0
command -v osslsigncode >/dev/null 2>&1 ||
    { echo "sign-windows.sh: osslsigncode is not installed (Debian package osslsigncode)" >&2; exit 1; }
key=${KEYCOMPARE_SIGN_KEY:-}
set -- -h sha256 -n "Key Compare"
if [ -n "$key" ]; then
    set -- "$@" -certs "$certificate" -key "$key"
else
    set -- "$@" -pkcs12 "$certificate"
fi
signed="$file.signed"
password=$(mktemp)
. "$(dirname "$0")/../lib/signals.sh"
on_exit 'rm -f "$signed" "$password"'
# The password from a file only this user reads, not on the command line.
if [ -n "${KEYCOMPARE_SIGN_PASSWORD:-}" ]; then
    printf '%s' "$KEYCOMPARE_SIGN_PASSWORD" >"$password"
    set -- "$@" -readpass "$password"
fi
[ -z "${KEYCOMPARE_SIGN_TIMESTAMP_URL:-}" ] || set -- "$@" -ts "$KEYCOMPARE_SIGN_TIMESTAMP_URL"
[ -z "${SOURCE_DATE_EPOCH:-}" ] || set -- "$@" -time "$SOURCE_DATE_EPOCH"
osslsigncode sign "$@" -in "$file" -out "$signed" >/dev/null
# Written over the file, which keeps its mode.
cat "$signed" >"$file"
echo "sign-windows.sh: signed $file"
