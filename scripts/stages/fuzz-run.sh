#!/bin/sh
# Builds the libFuzzer target of the key-file path and runs it for a bounded
# time (FUZZ_SECONDS, 60 by default) on a copy of the seed corpus, which
# stays as committed.
set -eu
cd "$(dirname "$0")/../.."
cmake --workflow --preset fuzz
. scripts/lib/signals.sh
corpus=$(mktemp -d)
on_exit 'rm -rf "$corpus"'
cp fuzz/corpus/* "$corpus"/
build/fuzz/fuzz/keyfile_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -max_len=8192 -print_final_stats=1 "$corpus"
