#!/bin/sh
# Click-to-result time of a full compare in the real window, on a real X
# server (Xvfb) and on a headless Wayland compositor (Weston), one run on
# each in turn so that all see the same machine, then the medians and their
# ratios; on a processor with AVX-512, also the click as on one without it.
# Given a Windows build too, each round also runs its benchmark
# under Wine on Xvfb, once with Wine's own X11 driver (a window of the X
# server for each Windows window, as the Windows tests use it) and once in
# Wine's virtual desktop (one X window that Wine draws every window into).
# The release preset builds the benchmark; Xvfb and Weston come with the
# tests' packages (scripts/install-deps.sh build tests).
# Usage: bench/gui-bench.sh BUILD_DIR [runs] [WINDOWS_BUILD_DIR]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
scripts="$here/../scripts"
bench="$1/bench/keycompare_gui_bench"
runs=${2:-5}
windows_bench=${3:+$3/bench/keycompare_gui_bench.exe}
"$scripts/lib/require-tools.sh" Xvfb weston
for program in "$bench" $windows_bench; do
    [ -x "$program" ] || { echo "gui-bench.sh: no $program: build it first (cmake --workflow --preset release, or windows)" >&2; exit 1; }
done
log=$(mktemp -d)
. "$(dirname "$0")/../scripts/lib/signals.sh"
on_exit 'rm -rf "$log"'
platforms="x11 wayland"
if [ -n "$windows_bench" ]; then
    platforms="$platforms wine-x11 wine-desktop"
    # Two Wine prefixes of their own: a plain one, and one whose programs
    # all open in a virtual desktop.
    wine_x11="$log/wine-x11-prefix"
    wine_desktop="$log/wine-desktop-prefix"
    KEYCOMPARE_WINEPREFIX=$wine_x11 "$scripts/windows/wine-run.sh" cmd /c exit
    # The desktop's size first: once it is named, every program opens it.
    KEYCOMPARE_WINEPREFIX=$wine_desktop "$scripts/windows/wine-run.sh" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null
    KEYCOMPARE_WINEPREFIX=$wine_desktop "$scripts/windows/wine-run.sh" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
fi
for _ in $(seq "$runs"); do
    "$scripts/displays/with-xvfb.sh" "$bench" 1 >>"$log/x11"
    "$scripts/displays/with-weston.sh" "$bench" 1 >>"$log/wayland"
    if [ -n "$windows_bench" ]; then
        KEYCOMPARE_WINEPREFIX=$wine_x11 "$scripts/displays/with-xvfb.sh" "$scripts/windows/wine-run.sh" "$windows_bench" 1 | tr -d '\r' >>"$log/wine-x11"
        KEYCOMPARE_WINEPREFIX=$wine_desktop "$scripts/displays/with-xvfb.sh" "$scripts/windows/wine-run.sh" "$windows_bench" 1 | tr -d '\r' >>"$log/wine-desktop"
    fi
done
median() {
    sed -n "s/^$2 *\([0-9.]*\) s$/\1/p" "$1" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
click='click to "Key compare", full search:'
for platform in $platforms; do
    echo "$platform: $(head -n 1 "$log/$platform")"
    echo "  click to \"Key compare\": $(median "$log/$platform" "$click") s," \
        "search alone: $(median "$log/$platform" 'search alone, same tables:') s (median of $runs)"
    # A processor with AVX-512 also gives the click as on one without it.
    without=$(sed -n 's/^without AVX-512 (\([A-Za-z0-9_]*\)).*/\1/p' "$log/$platform" | head -n 1)
    if [ -n "$without" ]; then
        echo "  without AVX-512 ($without), click to \"Key compare\":" \
            "$(median "$log/$platform" "without AVX-512 ($without), click to result:") s"
    fi
done
for platform in $platforms; do
    [ "$platform" = x11 ] && continue
    awk -v x="$(median "$log/x11" "$click")" -v p="$(median "$log/$platform" "$click")" -v name="$platform" \
        'BEGIN { printf "%s / X11, click to result: x%.2f\n", name, p / x }'
done
