#!/bin/sh
# The Windows keycmp.exe under Wine, a console program: the checks the
# installed packages get (scripts/lib/keycmp-check.sh), then key files with
# names outside ASCII and in a folder past 260 characters, named as
# Windows paths, compared, with the names written back in UTF-8 as given.
# Usage: keycmp.sh KEYCMP.EXE
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../../scripts"
keycmp=$1
fail() { echo "FAIL: keycmp.exe: $*"; exit 1; }
"$scripts/lib/keycmp-check.sh" "$scripts/windows/wine-run.sh" "$keycmp"

. "$scripts/lib/signals.sh"
work=$(mktemp -d)
on_exit 'rm -rf "$work"'
deep="$work/$(printf '%0200d' 0)/$(printf '%0100d' 0)"
mkdir -p "$deep"
awk 'BEGIN { for (i = 0; i < 256; i++) print i }' >"$work/clé-ключ-鍵.txt"
awk 'BEGIN { for (i = 255; i >= 0; i--) printf "%d\r\n", i }' >"$deep/逆.txt"
# As Windows programs name them under Wine, on its drive Z: of the whole
# file system (winepath cuts a name at 260 characters).
key1="Z:$(printf '%s' "$work/clé-ключ-鍵.txt" | tr / '\\')"
key2="Z:$(printf '%s' "$deep/逆.txt" | tr / '\\')"
got=$("$scripts/windows/wine-run.sh" "$keycmp" --format json "$key1" "$key2") || fail "ended with status $?"
expected=$(printf '{"count":256,"key1":"%s","key2":"%s","row":32767,"start":255,"step":255}' \
    "$(printf '%s' "$key1" | sed 's/\\/\\\\/g')" "$(printf '%s' "$key2" | sed 's/\\/\\\\/g')")
[ "$got" = "$expected" ] || fail "gave '$got', not '$expected'"
echo "PASS: keycmp.exe reads keys named outside ASCII and past 260 characters, and names them back in UTF-8"
