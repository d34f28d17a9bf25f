#!/bin/sh
# Runs an installed keycmp once and checks what it answers: a key on
# standard input against itself, in TSV; a line that is no integer, with the
# window's message and exit status 1; and its version. It needs no files:
# the keys come on standard input, so it runs as well in a Debian root, under
# qemu-user or under Wine.
# Usage: keycmp-check.sh COMMAND [ARGUMENT...]
#   the command that runs the installed keycmp, such as
#   keycmp-check.sh scripts/lib/as-root.sh scripts/roots/debian-chroot.sh ROOT /usr/bin/keycmp
#   keycmp-check.sh scripts/windows/wine-run.sh 'C:\Program Files\Key Compare\keycmp.exe'
set -eu
fail() { echo "FAIL: keycmp: $*"; exit 1; }

identity=$(awk 'BEGIN { for (i = 0; i < 256; i++) print i }')
tab=$(printf '\t')
got=$(printf '%s\n' "$identity" | "$@" --format tsv - -) || fail "a key against itself ended with status $?"
expected="key1${tab}key2${tab}count${tab}row${tab}start${tab}step
-${tab}-${tab}256${tab}0${tab}0${tab}1"
[ "$got" = "$expected" ] || fail "a key against itself gave '$got'"

status=0
message=$(printf '7 \n' | "$@" - - 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "a bad key ended with status $status, not 1"
case $message in
    *"keycmp: -: line 1: '7 ' is not a valid integer value."*) ;;
    *) fail "a bad key gave '$message'" ;;
esac

version=$("$@" --version) || fail "--version ended with status $?"
case $version in
    "keycmp "[0-9]*) ;;
    *) fail "--version gave '$version'" ;;
esac
echo "PASS: keycmp ($version) compares a key with itself, refuses a bad one with the window's message"
