#!/bin/sh
# Builds and runs the whole test suite: the release build's tests (core,
# kernel, window, real display), the Debian package installed on a clean
# Debian 12, the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded fuzz run of the key-file path.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset test
scripts/package-test.sh build/release
cmake --workflow --preset asan
cmake --workflow --preset fuzz
# The seed corpus stays as committed; the run grows a copy of it.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
build/fuzz/fuzz/keyfile_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -max_len=8192 -print_final_stats=1 "$corpus"
echo "test suites: 4 passed, 0 failed"
