#!/bin/sh
# Prints the Debian archive this machine's apt is set up with (the URI of its
# main suite, not the security one), so that clean roots are made from the
# same mirror as the machine itself and no host is written anywhere else.
set -eu
uri=""
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822 stanzas: the first one whose suites are not security updates.
    uri=$(awk '
        /^[[:space:]]*$/ { if (u != "" && !sec) { print u; exit } u = ""; sec = 0; next }
        tolower($1) == "uris:" { u = $2 }
        tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i ~ /security/) sec = 1 }
        END { if (u != "" && !sec) print u }' "$file" | head -n 1)
    [ -n "$uri" ] && break
done
if [ -z "$uri" ]; then
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        uri=$(awk '$1 == "deb" && $0 !~ /security/ { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; exit } }' "$file" | head -n 1)
        [ -n "$uri" ] && break
    done
fi
if [ -z "$uri" ]; then
    echo "no Debian archive found in the apt configuration" >&2
    exit 1
fi
echo "${uri%/}"
