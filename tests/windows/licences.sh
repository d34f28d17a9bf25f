#!/bin/sh
# Checks the licence notes of the Windows packages: THIRD-PARTY.txt names
# every licence file the zip carries and the zip carries every one it names;
# it lists the parts of Qt linked into the executable, those built into Qt
# Core and Qt Gui as well as those of Qt's 3rdparty folder, none of them
# under the GPL alone; Qt's GPL-only MIME database is not linked; GCC's
# run-time exception is there in full; and the source archive it names lies
# beside the zip, with the files the source tree's commit tracks and nothing
# else (in sources without their git history: every file but the builds).
# Usage: licences.sh PACKAGE.zip KeyCompare.exe SOURCE-DIR
set -eu
zip=$1
exe=$2
source_dir=$3
fail() {
    echo "FAIL: $*"
    exit 1
}
work=$(mktemp -d)
. "$(dirname "$0")/../../scripts/lib/signals.sh"
on_exit 'rm -rf "$work"'
mkdir "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$(realpath "$zip")")
top=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d)
notes=$(tr -d '\r' <"$top/THIRD-PARTY.txt")

named=$(echo "$notes" | grep -o 'licences/[^ ),;]*' | sed 's/\.$//' | sort -u)
shipped=$(cd "$top" && find licences -type f | sort)
[ -n "$shipped" ] || fail "the zip carries no licence files"
missing=$(echo "$named" | grep -vxF "$shipped" || true)
[ -z "$missing" ] || fail "THIRD-PARTY.txt names licence files the zip lacks: $missing"
unnamed=$(echo "$shipped" | grep -vxF "$named" || true)
[ -z "$unnamed" ] || fail "the zip carries licence files THIRD-PARTY.txt does not name: $unnamed"
for file in $shipped; do
    [ -s "$top/$file" ] || fail "$file is empty"
done
echo "PASS: THIRD-PARTY.txt names each of the zip's $(echo "$shipped" | wc -l) licence files, and only those"

# The parts list, between its heading and the relinking steps: each part is
# its name, then its licence on the next line.
parts=$(echo "$notes" | sed -n "/that holds its licence's text:/,/^  Relinking/p" | sed '1d;$d')
for part in "Unicode Character Database" "Unicode Common Locale Data Repository" "Freetype 2" "HarfBuzz" "PCRE2" "Data Compression Library (zlib)"; do
    echo "$parts" | grep -q "^  $part" || fail "THIRD-PARTY.txt does not list $part among the parts of Qt"
done
count=$(echo "$parts" | grep -c '^  [^ ]')
gpl_only=$(echo "$parts" | grep '^    .*GPL' | grep -v -i ' or ' || true)
[ -z "$gpl_only" ] || fail "a part of Qt in the executable is under the GPL alone: $gpl_only"
echo "PASS: THIRD-PARTY.txt lists $count parts of Qt linked into the executable, none under the GPL alone"

symbols=$(x86_64-w64-mingw32-nm "$exe")
[ -n "$symbols" ] || fail "no symbols read off $exe"
if echo "$symbols" | grep -q 'mimetype_database'; then
    fail "$exe links Qt's built-in MIME database (GPL-2.0-or-later data)"
fi
echo "PASS: Qt's built-in MIME database is not linked"

grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$top/licences/gcc/copyright" &&
    grep -q 'Version 3.1, 31 March 2009' "$top/licences/gcc/copyright" ||
    fail "licences/gcc/copyright does not hold the GCC Runtime Library Exception 3.1"
echo "PASS: the GCC Runtime Library Exception is there in full"

archive=$(echo "$notes" | grep -o 'KeyCompare-[^ ]*-source\.tar\.xz' | head -n 1)
[ -n "$archive" ] || fail "THIRD-PARTY.txt names no source archive"
[ -f "$(dirname "$zip")/$archive" ] || fail "the source archive $archive is not beside the zip"
members=$(tar -tJf "$(dirname "$zip")/$archive" | sed 's|^[^/]*/||' | grep -v -e '/$' -e '^$' | sort)
if echo "$members" | grep -Eq '^(build|\.git)(/|$)'; then
    fail "the source archive holds a build or the git history"
fi
# The history must be the source tree's own, as the packaging takes it.
expected=""
if [ "$(git -c safe.directory='*' -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$source_dir")" ]; then
    expected=$(git -c safe.directory='*' -C "$source_dir" ls-tree -r --name-only HEAD | sort)
fi
[ -n "$expected" ] || expected=$(cd "$source_dir" && find . -type f ! -path './build/*' | sed 's|^\./||' | sort)
absent=$(echo "$expected" | grep -vxF "$members" || true)
[ -z "$absent" ] || fail "the source archive lacks files of the source tree: $absent"
extra=$(echo "$members" | grep -vxF "$expected" || true)
[ -z "$extra" ] || fail "the source archive holds files the source tree's commit does not track: $extra"
echo "PASS: $archive lies beside the zip with the $(echo "$expected" | wc -l) files of the source tree and no other"
