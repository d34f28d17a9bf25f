#!/bin/sh
# The kernel benchmark of the Linux build and of the Windows build under
# Wine, run by turns on the same machine so that both see the same load;
# then, for each workload and kernel path, the median time of a full search
# of each and their ratio, Windows over Linux, and the path each build's
# program picks.
# Usage: bench/wine-bench.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR [rounds [path...]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
linux="$1/bench/keycompare_bench"
windows="$2/bench/keycompare_bench.exe"
rounds=${3:-3}
[ $# -ge 3 ] && shift 3 || shift $#
log=$(mktemp -d)
. "$(dirname "$0")/../scripts/lib/signals.sh"
on_exit 'rm -rf "$log"'
for _ in $(seq "$rounds"); do
    # One run each, the reference on its first 16 rows, no pause: the two
    # take turns instead.
    "$linux" 1 16 0 "$@" >>"$log/linux"
    "$here/../scripts/windows/wine-run.sh" "$windows" 1 16 0 "$@" >>"$log/windows"
done
for build in linux windows; do
    echo "$build: the program's path is $(sed -n 's/.*build both tables + prepare (\(.*\)):.*/\1/p' "$log/$build" | head -n 1)"
done
# "== workload" heads each workload's lines; "  Path  full search  T s" gives one time.
search_times() {
    awk '/^== / { workload = substr($0, 4) } $2 == "full" && $3 == "search" { print workload "\t" $1 "\t" $4 }' "$1"
}
search_times "$log/linux" | sed 's/^/linux\t/' >"$log/all"
search_times "$log/windows" | sed 's/^/windows\t/' >>"$log/all"
awk -F '\t' -f "$here/side-by-side.awk" -v a=linux -v b=windows -v alabel=Linux -v blabel="Windows under Wine" \
    -v what="full search" -v unit=s -v format=%8.3f "$log/all"
