#!/bin/sh
# Builds the Qt-free core and the search kernel for arm64 and runs their
# tests there. The compiler is the host's cross compiler, at native speed;
# the libraries come from a cached arm64 Debian 12 root, and the tests run
# against that root under qemu-user, so only the tests are emulated.
# Usage: arm64-test.sh [BUILD-DIR]
set -eu
cd "$(dirname "$0")/.."
if [ "$(dpkg --print-architecture)" = arm64 ]; then
    echo "an arm64 machine builds and tests natively in the release stage"
    exit 0
fi
build=${1:-build/arm64}
root=$(scripts/debian-root.sh bookworm arm64 bookworm-arm64-kernel libhwy-dev libgtest-dev)
emulator=$(command -v qemu-aarch64-static)

cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DKEYCOMPARE_CORE_ONLY=ON \
    -DCMAKE_SYSTEM_NAME=Linux \
    -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
    -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++ \
    -DCMAKE_FIND_ROOT_PATH="$root" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator;-L;$root"
cmake --build "$build"
ctest --test-dir "$build" --parallel "$(nproc)" --output-on-failure --timeout 600
