# Sourced by the tests that read a Windows program's manifest, the one
# Windows reads at start: resource 1 of type 24 (RT_MANIFEST). fail() is the
# caller's. read_manifest FILE reads it off the file; check_manifest checks
# an entry's value, found by its element's local name and namespace (the
# variables below), as Windows finds it.
asm1='namespace-uri()="urn:schemas-microsoft-com:asm.v1"'
asm3='namespace-uri()="urn:schemas-microsoft-com:asm.v3"'
# The two settings namespaces differ only in their year; each is matched by
# the end that tells them apart.
settings2005='contains(namespace-uri(), "/SMI/2005/WindowsSettings")'
settings2016='contains(namespace-uri(), "/SMI/2016/WindowsSettings")'

read_manifest() {
    manifest=$(wrestool -x --raw --type=24 --name=1 "$1")
    [ -n "$manifest" ] || fail "no manifest resource (type 24, name 1) in $1: $(wrestool -l "$1")"
    printf '%s' "$manifest" | xmllint --noout - || fail "the manifest of $1 is not well-formed XML"
}

# Usage: check_manifest DESCRIPTION XPATH EXPECTED
check_manifest() {
    value=$(printf '%s' "$manifest" | xmllint --xpath "string($2)" -)
    [ "$value" = "$3" ] || fail "the manifest's $1 is '$value', not '$3'"
    echo "PASS: manifest: $1 $3"
}
