#!/bin/sh
# Unpacks a Debian source package of an exact version into a folder, through
# a private apt configuration whose deb-src entries are the machine's own deb
# entries, so that the machine's apt setup is left as it is and no host is
# written anywhere. Prints the path of the unpacked source tree.
# Usage: debian-source.sh PACKAGE VERSION DEST-DIR
set -eu
package=$1
version=$2
dest=$3
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
apt_dir="$dest/.apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"

# deb822 files: every stanza again with deb-src as its type; one-line files:
# every deb line again as deb-src.
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed -e 's/^[Tt]ypes:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^deb[[:space:]]/deb-src /p' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done

apt_private() {
    apt-get -qq \
        -o Dir::Etc::SourceList=/dev/null \
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" \
        -o Dir::Cache::Archives="$apt_dir/archives" \
        -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="" \
        "$@"
}
apt_private update
(cd "$dest" && apt_private source --only-source "$package=$version" >"$apt_dir/source.log" 2>&1) ||
    { tail -n 20 "$apt_dir/source.log" >&2; exit 1; }
rm -rf "$apt_dir"
upstream=${version#*:}
upstream=${upstream%-*}
upstream=${upstream%+dfsg*}
tree=$(find "$dest" -mindepth 1 -maxdepth 1 -type d -name "*$upstream*" | head -n 1)
[ -n "$tree" ] || { echo "no source tree of $package $version in $dest" >&2; exit 1; }
echo "$tree"
