#!/bin/sh
# Whether the kernels' speed moves with code that is not their own. Builds
# the kernel benchmarks again in BUILD_DIR-padBYTES, with BYTES of code (32
# by default) linked before the kernels, as a change elsewhere in the program
# would move them; then runs the benchmarks of both builds by turns, ROUNDS
# times (3 by default), and prints for each kernel path, unpadded and padded
# and padded over unpadded: the processor time a pair of the full search
# (keycompare_bench, median) and, on x86-64, the cycles a pair of a block on
# one thread (keycompare_floor_bench, best).
# Usage: bench/padding-bench.sh BUILD_DIR [bytes [rounds]]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
bytes=${2:-32}
rounds=${3:-3}
padded="$build-pad$bytes"
cmake -S "$here/.." -B "$padded" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYCOMPARE_BUILD_TESTS=OFF \
    -DKEYCOMPARE_BENCH_PADDING="$bytes" >/dev/null
for dir in "$build" "$padded"; do
    targets=keycompare_bench
    # Only x86-64 builds have the floor benchmark.
    grep -q keycompare_floor_bench "$dir/build.ninja" && targets="$targets keycompare_floor_bench"
    # shellcheck disable=SC2086 # the targets are words
    cmake --build "$dir" --target $targets >/dev/null
done
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
for _ in $(seq "$rounds"); do
    for dir in "$build" "$padded"; do
        name=unpadded
        [ "$dir" = "$padded" ] && name=padded
        # One run each, the reference on its first 16 rows, no pause: the
        # builds take turns instead.
        "$dir/bench/keycompare_bench" 1 16 0 >>"$log/search-$name"
        [ -x "$dir/bench/keycompare_floor_bench" ] && "$dir/bench/keycompare_floor_bench" >>"$log/floor-$name"
    done
done
echo "kernel paths: $(sed -n 's/^kernel paths: //p' "$log/search-unpadded" | head -n 1); padding: $bytes bytes; $rounds rounds"
for name in unpadded padded; do
    # "== workload" heads each workload's lines; a path's line has its
    # processor time after the word "processor".
    awk -v build=$name '/^== / { workload = substr($0, 4) }
        $2 == "full" && $3 == "search" { for (i = 4; i < NF; i++) if ($i == "processor") print build "\t" workload "\t" $1 "\t" $(i + 1) }' \
        "$log/search-$name"
done >"$log/search"
awk -F '\t' -f "$here/side-by-side.awk" -v a=unpadded -v b=padded -v alabel=unpadded -v blabel=padded \
    -v what="processor" -v unit=ns/pair -v format=%6.3f "$log/search"
[ -f "$log/floor-unpadded" ] || exit 0
for name in unpadded padded; do
    # A path's line: "NAME 128 rows on one thread: C cycles a pair, ...".
    awk -v build=$name '$3 == "rows" && $6 == "thread:" { print build "\tkeycompare_floor_bench, 128 rows (best)\t" $1 "\t" $7 }' "$log/floor-$name"
done >"$log/floor"
awk -F '\t' -f "$here/side-by-side.awk" -v a=unpadded -v b=padded -v alabel=unpadded -v blabel=padded -v pick=best \
    -v what="one thread" -v unit="cycles a pair" -v format=%5.2f "$log/floor"
