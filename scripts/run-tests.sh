#!/bin/sh
# Builds and runs the whole test suite, stage by stage, and ends with a count
# of the stages that passed and failed. A failed stage does not stop the
# ones after it; the script fails if any did.
set -eu
cd "$(dirname "$0")/.."
passed=0
failed=0
failures=""

stage() {
    name=$1
    shift
    echo "=== stage: $name"
    started=$(date +%s)
    if "$@"; then
        passed=$((passed + 1))
        echo "=== stage passed: $name, $(($(date +%s) - started)) s"
    else
        failed=$((failed + 1))
        failures="$failures $name"
        echo "=== stage failed: $name, $(($(date +%s) - started)) s"
    fi
}

# The release build's tests: core, kernel, window, real displays.
stage release cmake --workflow --preset test
# The Debian package, installed into a clean Debian 12 root.
stage package scripts/package-test.sh build/release
# The release build's tests again, in a Debian 13 root: Qt 6.8, GCC 14.
stage debian13 scripts/debian13-test.sh
# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
stage sanitizers cmake --workflow --preset asan
# A bounded fuzz run of the key-file path.
stage fuzz scripts/fuzz-run.sh
# The program cross-built for arm64, its package installed into a clean
# arm64 root and driven there under emulation, and the kernel's tests on
# each kind of arm64 processor, emulated.
stage arm64 scripts/arm64-test.sh
# The Windows build (x86-64 machines only): KeyCompare.exe, its zip and its
# installer, with all their tests under Wine.
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    stage windows cmake --workflow --preset windows
fi

[ -n "$failures" ] && echo "failed stages:$failures"
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
