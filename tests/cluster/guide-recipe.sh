#!/bin/sh
# Prints one of the user guide's recipes as a shell runs it: the indented
# block under the line "<!-- recipe: NAME -->" in docs/user-guide.md, its
# indent taken off, so that the tests run the guide's own lines.
# Usage: guide-recipe.sh NAME
set -eu
guide=$(cd "$(dirname "$0")/../.." && pwd)/docs/user-guide.md
awk -v marker="<!-- recipe: $1 -->" '
    $0 == marker { inside = 1; next }
    inside && /^    / { print substr($0, 5); found = 1; next }
    inside { exit }
    END { exit !found }' "$guide" || { echo "no recipe $1 in $guide" >&2 && exit 1; }
