#!/bin/sh
# The user guide's two GNU parallel recipes, run as they are written: every
# pair of 200 keys in 4 slices, on this machine and through parallel's
# remote logins, each joined output byte for byte one run's. The logins go
# over ssh to localhost where that works without a password, and otherwise
# to ":", parallel's name for this machine without ssh.
# Usage: parallel-test.sh KEYCMP
set -eu
here=$(cd "$(dirname "$0")" && pwd)
keycmp=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
"$here/../../scripts/lib/require-tools.sh" parallel
work=$(mktemp -d)
. "$here/../../scripts/lib/signals.sh"
on_exit 'rm -rf "$work"'
"$here/make-keys.sh" "$work" 200
cd "$work"
"$keycmp" --all --null --files-from keys.lst --format tsv >one.tsv
PATH=$(dirname "$keycmp"):$PATH
export PATH

if ssh -o BatchMode=yes -o ConnectTimeout=5 localhost true 2>/dev/null; then
    hosts=1/localhost
    # The remote shell's PATH would not have the keycmp under test.
    PARALLEL="--env PATH"
    export PARALLEL
else
    hosts=1/:
fi
for recipe in parallel-one-machine parallel-machines; do
    rm -f all.tsv
    "$here/guide-recipe.sh" "$recipe" | sed "s/^slices=.*/slices=4/; s|^hosts=.*|hosts=$hosts|" >"$recipe.sh"
    sh -eu "$recipe.sh"
    if ! cmp one.tsv all.tsv; then
        echo "$recipe: the joined slices are not one run's output" >&2
        exit 1
    fi
    echo "$recipe: 4 slices of $(($(wc -l <one.tsv) - 1)) pairs joined: one run's output"
done
echo "remote logins: $hosts"
