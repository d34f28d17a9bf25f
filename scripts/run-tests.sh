#!/bin/sh
# Builds and runs the whole test suite, stage by stage, and ends with a count
# of the stages that passed and failed. A failed stage does not stop the
# ones after it; the script fails if any did. Every build and every stage's
# tests use all the machine's cores. The stages run in three chains side by
# side (see below); each stage writes to its log in
# build/logs/, which is printed whole when the stage ends. Run it as a user
# who may use sudo, or as root: the steps that need root get it through
# sudo, and nothing in the source tree is left as root's.
set -eu
cd "$(dirname "$0")/.."
logs=build/logs
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs/results"
# A tool the groups do not install would fail a stage an hour from now, and
# only on a machine that lacks it: stop here instead, naming its package.
scripts/check-deps.sh
# Every stage's CTest runs as many tests at once as the machine has cores,
# each test counted by the cores it takes (cmake/TestCores.cmake). nproc
# counts the cores this run may use, as Ninja does, but would also obey
# OpenMP's thread variables, which have nothing to say here.
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)}
export CTEST_PARALLEL_LEVEL
# If sudo asks for a password, it does so here, once, not in a stage's log.
[ "$(id -u)" -eq 0 ] || ! command -v sudo >/dev/null || sudo -v || true

stage() {
    name=$1
    shift
    started=$(date +%s)
    echo "=== stage started: $name, its log $logs/$name.log"
    if "$@" >"$logs/$name.log" 2>&1 </dev/null; then
        result=passed
    else
        result=failed
    fi
    # One stage's log at a time, whole.
    flock "$logs/print.lock" sh -c 'echo "=== stage: $1"; cat "$2"; echo "=== stage $3: $1, $4 s"' \
        sh "$name" "$logs/$name.log" "$result" "$(($(date +%s) - started))"
    echo "$name $result" >>"$logs/results"
}

# Three chains, which share nothing, side by side: the release build and the
# stages that use it or a root; the sanitizer and fuzz builds; and the
# Windows build (x86-64 machines only), its toolchain first. Each build uses
# every core; the tests' waits follow the machine's pace.
release_stages() {
    # The release build's tests: core, kernel, window, real displays.
    stage release cmake --workflow --preset test
    # The Debian package, installed into a clean Debian 12 root.
    stage package scripts/package-test.sh build/release
    # The release build's tests again, in a Debian 13 root: Qt 6.8, GCC 14.
    stage debian13 scripts/debian13-test.sh
    # The program cross-built for arm64, its package installed into a clean
    # arm64 root and driven there under emulation, and the kernel's tests on
    # each kind of arm64 processor, emulated.
    stage arm64 scripts/arm64-test.sh
}

sanitizer_stages() {
    # The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
    stage sanitizers cmake --workflow --preset asan
    # A bounded fuzz run of the key-file path.
    stage fuzz scripts/fuzz-run.sh
}

windows_stages() {
    # The static Qt, Highway and GoogleTest for MinGW-w64, built once into
    # their cache.
    stage windows-toolchain scripts/windows-toolchain.sh
    # KeyCompare.exe, its zip and its installer, with all their tests under
    # Wine.
    stage windows cmake --workflow --preset windows
}

release_stages &
sanitizer_stages &
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    windows_stages &
fi
wait

passed=$(grep -c ' passed$' "$logs/results" || true)
failed=$(grep -c ' failed$' "$logs/results" || true)
failures=$(sed -n 's/ failed$//p' "$logs/results" | paste -sd ' ' -)
[ -n "$failures" ] && echo "failed stages: $failures"
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
