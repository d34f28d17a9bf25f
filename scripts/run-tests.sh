#!/bin/sh
# Builds and runs the whole test suite, stage by stage, and ends with a count
# of the stages that passed and failed. A failed stage does not stop the
# ones after it; the script fails if any did. Every build and every stage's
# tests use all the machine's cores. The stages run in three chains side by
# side (see below); each stage writes to its log in
# build/logs/, which is printed whole when the stage ends. Run it as a user
# who may use sudo, or as root: the steps that need root get it through
# scripts/lib/as-root.sh (sudo), and nothing in the source tree is left as
# root's.
# Every stage it means to run is counted: one that did not report (its
# chain died, or the run was stopped) counts as failed, by name. Ctrl-C,
# kill or a closed terminal stops every chain and stage, and waits for their
# cleanups, for KEYCOMPARE_STOP_SECONDS (30 by default) at most: then, or at
# a second Ctrl-C, kill or closed terminal, it kills what is left of the
# stages, and removes the root copies they made (see below).
# For a check of this script itself, KEYCOMPARE_STAGE_STUB=PROGRAM runs
# "PROGRAM NAME" in place of each stage, with the logs in $KEYCOMPARE_LOGS,
# and skips the check of the tools and sudo.
# Usage: run-tests.sh
set -eu
cd "$(dirname "$0")/.."
here=$(pwd)/scripts
. "$here/lib/signals.sh"
logs=${KEYCOMPARE_LOGS:-build/logs}
stub=${KEYCOMPARE_STAGE_STUB:-}
bound=${KEYCOMPARE_STOP_SECONDS:-30}
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)
rm -f "$logs"/*.log "$logs"/*.group "$logs/results"
# The root copies the stages make (debian-root.sh --copy): each stage
# removes its own, and those of a stage that was killed, or whose removal
# failed, are removed at the end.
KEYCOMPARE_ROOT_COPIES="$logs/root-copies"
: >"$KEYCOMPARE_ROOT_COPIES"
export KEYCOMPARE_ROOT_COPIES
# Every stage's CTest runs as many tests at once as the machine has cores,
# each test counted by the cores it takes (cmake/TestCores.cmake). nproc
# counts the cores this run may use, as Ninja does, but would also obey
# OpenMP's thread variables, which have nothing to say here.
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(env -u OMP_NUM_THREADS -u OMP_THREAD_LIMIT nproc)}
export CTEST_PARALLEL_LEVEL
: >"$logs/results"
keep_sudo=""
if [ -z "$stub" ]; then
    # A tool the groups do not install would fail a stage an hour from now,
    # and only on a machine that lacks it: stop here instead, naming its
    # package.
    scripts/check-deps.sh
    # If sudo asks for a password, it does so here, once, not in a stage's
    # log: a stage runs in the terminal's background (see stage), where sudo
    # could not ask. Unused for some minutes, sudo would forget it: it is
    # kept fresh while this script runs, and a minute after, at most, if it
    # is killed.
    if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null && sudo -v; then
        "$here/lib/in-own-group.sh" sh -c 'while kill -0 "$1" 2>/dev/null && sudo -n -v 2>/dev/null; do sleep 60; done' sh "$$" &
        keep_sudo=$!
    fi
fi

stage() {
    name=$1
    shift
    [ -z "$stub" ] || set -- "$stub" "$name"
    started=$(date +%s)
    echo "=== stage started: $name, its log $logs/$name.log"
    # Beside the chain's shell, which would otherwise hold a stop until the
    # stage ended, and in a process group of its own, whose id is kept in
    # its chain's file for a stop (see chain_stop and kill_stages).
    "$here/lib/in-own-group.sh" "$@" >"$logs/$name.log" 2>&1 </dev/null &
    echo "$!" >"$logs/$chain.group"
    if wait_child "$!"; then
        result=passed
    else
        result=failed
    fi
    ended=$!
    rm -f "$logs/$chain.group"
    # One stage's log at a time, whole.
    flock "$logs/print.lock" sh -c 'echo "=== stage: $1"; cat "$2"; echo "=== stage $3: $1, $4 s"' \
        sh "$name" "$logs/$name.log" "$result" "$(($(date +%s) - started))"
    echo "$name $result" >>"$logs/results"
}

# Three chains, which share nothing, side by side: the release build and the
# stages that use it or a root; the sanitizer and fuzz builds; and the
# Windows build (x86-64 machines only), its toolchain first. Each build uses
# every core; the tests' waits follow the machine's pace.
# A chain is its stages and the conditions on them, nothing else: the
# stages it means to run are read from it before any starts.
release_stages() {
    # The release build's tests: core, kernel, window, real displays.
    stage release cmake --workflow --preset test
    # The Debian package, installed into a clean Debian 12 root.
    stage package scripts/stages/package-test.sh build/release
    # The release build's tests again, in a Debian 13 root: Qt 6.8, GCC 14.
    stage debian13 scripts/stages/debian13-test.sh
    # The program cross-built for arm64, its package installed into a clean
    # arm64 root and driven there under emulation, and the kernel's tests on
    # each kind of arm64 processor, emulated.
    stage arm64 scripts/stages/arm64-test.sh
}

sanitizer_stages() {
    # The tests under AddressSanitizer and UndefinedBehaviorSanitizer.
    stage sanitizers cmake --workflow --preset asan
    # A bounded fuzz run of the key-file path.
    stage fuzz scripts/stages/fuzz-run.sh
}

# The Windows build (x86-64 machines only): the static Qt, Highway and
# GoogleTest for MinGW-w64, built once into their cache, then KeyCompare.exe,
# its zip and its installer, with all their tests under Wine.
windows_stages() {
    if [ "$(dpkg --print-architecture)" = amd64 ]; then
        stage windows-toolchain scripts/windows-toolchain.sh
        stage windows cmake --workflow --preset windows
    fi
}

chains="release_stages sanitizer_stages windows_stages"
# shellcheck disable=SC2329
stages_of() (
    stage() { echo "$1"; }
    "$1"
)
planned=""
for chain in $chains; do
    chain_stages=$(stages_of "$chain" | paste -sd ' ' -)
    echo "=== chain $chain: $chain_stages"
    planned="$planned $chain_stages"
done

# A signal to this script goes, as TERM, to every chain. A chain told to
# stop stops its stage's process group as one, even a stage it started
# after that (the stage's process is $!, and ended is the last one that
# ended): first the stage and all it has started, then, once the stage has
# ended, after its cleanup, what it started meanwhile; it waits until no
# process of the group is left, and runs no other stage. The stage's
# process group is not this script's, so that sudo passes the TERM on to
# what runs as root.
# The owners' user ids of the processes of a process group that are left.
group_owners() {
    ps -e -o pgid= -o stat= -o uid= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { print $3 }'
}
chain_stop() {
    trap '' TERM HUP
    if [ -n "${!:-}" ] && [ "$!" != "${ended:-}" ]; then
        echo "$!" >"$logs/$chain.group"
        # A TERM before the stage's setpgrp could reach this shell's copy of
        # itself, before it runs the stage, which would never see it: it is
        # sent once the group is there.
        until kill -TERM "-$!" 2>/dev/null || ! running "$!"; do
            sleep 0.05
        done
        wait_child "$!" || true
        kill -TERM "-$!" 2>/dev/null || true
        while [ -n "$(group_owners "$!")" ]; do
            sleep 0.2
        done
    fi
    exit 143
}
# Kills what is left of every stage that runs, and the chains. What runs
# as root in a stage, through sudo, takes root to kill.
kill_stages() {
    for file in "$logs"/*.group; do
        [ -f "$file" ] || continue
        group=$(cat "$file")
        kill -KILL "-$group" 2>/dev/null || true
        ! group_owners "$group" | grep -qvx "$(id -u)" ||
            "$here/lib/as-root.sh" kill -s KILL -- "-$group" || true
    done
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
}
chains_left() {
    for pid in $pids; do
        ! kill -0 "$pid" 2>/dev/null || return 0
    done
    return 1
}
pids=""
stopped=""
deadline=""
stop() {
    if [ -n "$stopped" ]; then
        kill_stages
        return
    fi
    stopped=$1
    # The stop first: a closed terminal may fail the message.
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    # The bound: a stage that ignores TERM, or a cleanup that hangs, is
    # killed when it has passed. It ignores the stop's signals, and ends
    # when the chains have.
    (
        trap '' HUP TERM
        end=$(($(date +%s) + bound))
        while chains_left; do
            if [ "$(date +%s)" -ge "$end" ]; then
                kill_stages
                break
            fi
            sleep 0.2
        done
    ) &
    deadline=$!
    echo "=== stopping on $1: every chain and stage, and their cleanups, for $bound s at most" || true
}
trap 'stop INT' INT
trap 'stop TERM' TERM
trap 'stop HUP' HUP
for chain in $chains; do
    (
        # $! is another chain's until this one starts a stage.
        ended=${!:-}
        trap chain_stop TERM HUP
        "$chain"
    ) &
    pids="$pids $!"
done
broken=""
set -- $chains
for pid in $pids; do
    wait_child "$pid" || broken="$broken $1"
    shift
done
[ -z "$deadline" ] || wait_child "$deadline" || true
rm -f "$logs"/*.group
# The root copies of stages that were killed, or whose removal failed; root
# is taken only for one that is there. The mounts in them lived in mount
# namespaces of their processes, and ended with them.
while read -r copy; do
    [ ! -e "$copy" ] && [ ! -e "$copy.stamp" ] ||
        "$here/lib/as-root.sh" "$here/roots/remove-root.sh" "$copy" || true
done <"$KEYCOMPARE_ROOT_COPIES"
[ -z "$keep_sudo" ] || kill -TERM "-$keep_sudo" 2>/dev/null || true

passed=0
failed=0
failures=""
unreported=""
for name in $planned; do
    case $(sed -n "s/^$name //p" "$logs/results") in
        passed) passed=$((passed + 1)) ;;
        failed) failed=$((failed + 1)) failures="$failures $name" ;;
        *) failed=$((failed + 1)) unreported="$unreported $name" ;;
    esac
done
[ -z "$stopped" ] || echo "stopped on $stopped"
[ -z "$broken" ] || [ -n "$stopped" ] || echo "chains that did not finish:$broken"
[ -z "$failures" ] || echo "failed stages:$failures"
[ -z "$unreported" ] || echo "stages that did not run or did not report:$unreported"
echo "stages: $passed passed, $failed failed"
case $stopped in
    HUP) exit 129 ;;
    INT) exit 130 ;;
    TERM) exit 143 ;;
esac
[ "$failed" -eq 0 ] && [ -z "$broken" ]
