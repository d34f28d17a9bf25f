#!/bin/sh
# Runs the core's and the kernel's tests, cross-built for arm64 (the preset
# arm64-kernel), under qemu-user with the libraries of the arm64 root, once
# for each kind of arm64 processor, emulated in turn. On each the program's
# own choice of kernel path is printed and checked, and the kernel's tests
# check every path that processor runs, the chosen one among them, against
# the Reference. The row pipeline's tests (its blocks, its workers, thread
# limits) and those of the CPUs it may use do not depend on the processor's
# instructions, and a full walk under emulated SVE costs minutes: they run
# on the first processor alone.
#   cortex-a76: NEON and nothing wider, as a Raspberry Pi 5 has;
#   a64fx: SVE without SVE2, with 512-bit vectors, and with 256-bit ones,
#     for which Highway has a target of its own;
#   max: SVE2, with 512-bit vectors, and with 128-bit ones, for which
#     Highway has a target of its own.
# Usage: arm64-kernel-test.sh BUILD_DIR ROOT
set -eu
build=$(cd "$1" && pwd)
root=$2
. "$(dirname "$0")/../lib/signals.sh"
runs=$(mktemp -d)
on_exit 'rm -rf "$runs"'

emulated() {
    cpu=$1
    shift
    qemu-aarch64-static -cpu "$cpu" -L "$root" "$@" </dev/null
}

# The tests of the core's parsing and tables do not depend on the processor.
emulated max "$build/tests/core/core_tests" --gtest_brief=1 >"$runs/core" 2>&1 ||
    { cat "$runs/core"; echo "FAIL: the core's tests failed under emulation"; exit 1; }
echo "PASS: core tests for arm64 under emulation"

# One processor: its choice, checked, and the kernel's tests.
check_cpu() {
    cpu=$1
    expected=$2
    out=$3
    filter=$4
    listing=$(emulated "$cpu" "$build/tests/kernel/print_kernel_paths")
    paths=$(echo "$listing" | sed -n 's/^paths: //p')
    chosen=$(echo "$listing" | sed -n 's/^chosen: //p')
    echo "arm64 $cpu: paths $paths; the program takes $chosen"
    [ "$chosen" = "$expected" ] || { echo "FAIL: on $cpu the program takes $chosen, not $expected"; return 1; }
    emulated "$cpu" "$build/tests/kernel/kernel_tests" --gtest_brief=1 --gtest_filter="$filter" >"$out" 2>&1 ||
        { cat "$out"; echo "FAIL: kernel tests on $cpu"; return 1; }
    # The chosen path was among those tested, each against the Reference.
    emulated "$cpu" "$build/tests/kernel/kernel_tests" --gtest_list_tests --gtest_filter='*AgreesWithReference*' |
        grep -q "_$chosen\b" || { echo "FAIL: on $cpu no test compared $chosen with the Reference"; return 1; }
    echo "PASS: kernel tests on $cpu, each of its paths against the Reference"
}

# The processors side by side, each emulated on one core of this machine.
n=0
filter='*'
while read -r cpu expected; do
    n=$((n + 1))
    check_cpu "$cpu" "$expected" "$runs/$n.tests" "$filter" >"$runs/$n" 2>&1 &
    echo $! >"$runs/$n.pid"
    filter='-RowPipeline*:*/RowPipeline*:UsableCpusTest.*:*/CpusOfQuotaTest.*'
done <<'CPUS'
cortex-a76 HighwayNEON
a64fx HighwaySVE
a64fx,sve-default-vector-length=32 HighwaySVE_256
max HighwaySVE2
max,sve-default-vector-length=16 HighwaySVE2_128
CPUS
failed=0
for i in $(seq "$n"); do
    wait "$(cat "$runs/$i.pid")" || failed=1
    cat "$runs/$i"
done
exit "$failed"
