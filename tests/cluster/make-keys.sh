#!/bin/sh
# Writes COUNT key files of random values into FOLDER, the same ones on every
# run, and their names, NUL-separated, into FOLDER/keys.lst, as the user
# guide's recipes take them; some names hold a blank.
# Usage: make-keys.sh FOLDER COUNT
set -eu
cd "$1"
awk -v count="$2" 'BEGIN {
    srand(40)
    for (k = 0; k < count; k++) {
        name = sprintf(k % 7 ? "key-%03d.txt" : "key %03d.txt", k)
        for (i = 0; i < 256; i++)
            print int(rand() * 256) > name
        close(name)
        printf "%s%c", name, 0 > "keys.lst"
    }
}'
