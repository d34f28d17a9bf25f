#!/bin/sh
# Click-to-result time of a full compare in the real window, on a real X
# server (Xvfb) and on a headless Wayland compositor (Weston), one run on
# each in turn so that both see the same machine, then the medians and
# their ratio. Usage: bench/gui-bench.sh BUILD_DIR [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bench="$1/bench/keycompare_gui_bench"
runs=${2:-5}
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
for _ in $(seq "$runs"); do
    "$here/../scripts/with-xvfb.sh" "$bench" 1 >>"$log/x11"
    "$here/../scripts/with-weston.sh" "$bench" 1 >>"$log/wayland"
done
median() {
    sed -n "s/^$2 *\([0-9.]*\) s$/\1/p" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
for platform in x11 wayland; do
    head -n 1 "$log/$platform"
    echo "  click to \"Key compare\": $(median "$log/$platform" 'click to "Key compare", full search:') s," \
        "search alone: $(median "$log/$platform" 'search alone, same tables:') s (median of $runs)"
done
awk -v x="$(median "$log/x11" 'click to "Key compare", full search:')" \
    -v w="$(median "$log/wayland" 'click to "Key compare", full search:')" \
    'BEGIN { printf "Wayland / X11, click to result: x%.2f\n", w / x }'
