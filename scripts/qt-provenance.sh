#!/bin/sh
# Records, from a finished Qt build, what the Windows build needs to name
# every part of Qt that ends up linked into KeyCompare.exe: Qt's own list of
# the code it carries from elsewhere (its qt_attribution.json files, with the
# licence files beside them), which object files of which library were
# compiled from which of those parts (the compiler's dependency records, and
# the inputs of the compiled-in resources), and which archive each library
# is. Which objects the executable then links is only known when it is
# linked: cmake/QtNotices.cmake joins its link map with these records.
# Usage: qt-provenance.sh BUILD-DIR SOURCE-DIR DEST-DIR
set -eu
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
dest=$3
rm -rf "$dest"
mkdir -p "$dest/attributions"

# Qt's notices of the code it bundles, in the source folders they describe;
# the licence files an entry names lie in its folder or in another such one.
(cd "$src" && find src -name qt_attribution.json | sort) >"$dest/attribution-files.txt"
while read -r json; do
    folder=$(dirname "$json")
    mkdir -p "$dest/attributions/$folder"
    cp "$src/$json" "$dest/attributions/$folder/"
    find "$src/$folder" -maxdepth 1 -type f \( -iname '*licen[cs]e*' -o -iname 'copying*' \) \
        -exec cp {} "$dest/attributions/$folder/" \;
done <"$dest/attribution-files.txt"
sed 's|/qt_attribution.json$||' "$dest/attribution-files.txt" >"$dest/attribution-folders.txt"

cd "$build"
# One line per object file and source file of an attributed folder it was
# compiled from: TARGET OBJECT-FILE-NAME SOURCE-PATH. The compiler's records
# name every header; a resource's object is made from the files its .qrc
# lists, which are the inputs of the step that generates it.
{
    ninja -t deps
    ninja -t targets all | sed -n 's|^\([^:]*_resources_[0-9]*\.dir/[^:]*\.obj\):.*|\1|p' |
        while read -r object; do
            echo "$object: #inputs"
            ninja -t inputs "$object" | sed 's|^|    |'
        done
} | awk -v src="$src/" -v build="$build/" -v folders="$dest/attribution-folders.txt" '
    BEGIN { while ((getline folder < folders) > 0) attributed[folder] = 1 }
    /^[^ ]/ {
        object = $1; sub(/:$/, "", object)
        n = split(object, part, "/"); name = part[n]
        target = object; sub(/\.dir\/.*/, "", target); sub(/.*CMakeFiles\//, "", target)
        next
    }
    {
        file = $1
        if (file !~ /^\//) file = build file
        if (index(file, src) != 1) next
        file = substr(file, length(src) + 1)
        folder = file
        while (sub(/\/[^\/]*$/, "", folder))
            if (folder in attributed) { print target, name, file; break }
    }' | sort -u >"$dest/compiled-from.txt"

# ARCHIVE-FILE-NAME TARGET, for every static library and plugin.
sed -n 's|^build \([^:]*\.a\): [A-Z]*_STATIC_LIBRARY_LINKER__\([A-Za-z0-9_]*\)_Release.*|\1 \2|p' build.ninja |
    sed 's|^[^ ]*/||' | sort -u >"$dest/archives.txt"
[ -s "$dest/compiled-from.txt" ] && [ -s "$dest/archives.txt" ] ||
    { echo "qt-provenance.sh: no dependency records in $build" >&2; exit 1; }
