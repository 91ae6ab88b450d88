#!/usr/bin/env bash
# The long fuzz run: builds the linux-x86_64-fuzz preset and runs every fuzz
# target it has, one at a time under nice -n 19, each for SECONDS (600 by
# default) from its seed corpus and the inputs earlier runs kept. Prints each
# target's executions and whether it stayed clean, and exits non-zero when a
# target found a fault (its input and log stay in build/linux-x86_64-fuzz/
# tests/fuzz/). Usage:
#   bash scripts/fuzz-long.sh [SECONDS [TARGET...]]
# TARGET names a fuzz target without its _fuzz suffix (trace, words); none
# runs them all.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift $(($# > 0 ? 1 : 0))
build=build/linux-x86_64-fuzz
folder=$build/tests/fuzz

cmake --preset linux-x86_64-fuzz >/dev/null || exit 1
cmake --build --preset linux-x86_64-fuzz -j2 || exit 1

if (($# > 0)); then
    targets=("$@")
else
    targets=()
    for binary in "$folder"/*_fuzz; do
        [[ -x $binary ]] && targets+=("$(basename "$binary" _fuzz)")
    done
fi

status=0
for name in "${targets[@]}"; do
    binary=$folder/${name}_fuzz
    if [[ ! -x $binary ]]; then
        echo "$name: no fuzz target $binary"
        status=1
        continue
    fi
    corpus=$folder/corpus/$name
    mkdir -p "$corpus"
    log=$folder/$name-long.log
    nice -n 19 "$binary" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$folder/$name-" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1
    result=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if ((result == 0)); then
        echo "$name: ${executions:-?} executions in $seconds s, clean"
    else
        echo "$name: ${executions:-?} executions, found a fault (exit $result): see $log"
        status=1
    fi
done
exit $status
