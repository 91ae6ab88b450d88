#!/usr/bin/env bash
# The whole test command: installs what is missing, runs every stage of the
# build matrix as a CMake workflow preset (configure, build, test), measures
# the crossing and scan benchmarks once every target is built, and ends with what each
# failed test printed and one summary read from the stages' JUnit reports.
# Exits non-zero when anything failed. One stage alone:
#   cmake --workflow --preset STAGE
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

# The order matters only where a stage needs another's build: targets and
# kit open the plug-ins and probes of every preset. windows-x86 runs beside
# the sanitizer and i386 stages: where its tests wait on the emulated guest,
# that leaves most of a core, and the stages beside it use no wine.
mkdir -p build
: >build/stages.tsv

# STAGE [shown]: its workflow, its output into build/STAGE.log (and shown),
# its exit status and wall time into the stage table.
stage() {
    local start=$SECONDS status
    rm -f build/*/junit-"$1".xml
    if [[ ${2-} == shown ]]; then
        echo "== $1"
        cmake --workflow --preset "$1" 2>&1 | tee "build/$1.log"
        status=${PIPESTATUS[0]}
    else
        cmake --workflow --preset "$1" >"build/$1.log" 2>&1
        status=$?
    fi
    printf '%s\t%s\t%s\n' "$1" "$status" "$((SECONDS - start))" >>build/stages.tsv
}

stage linux-x86_64 shown
stage third-party shown
stage windows-x86 &
beside=$!
for name in linux-x86_64-asan linux-x86_64-tsan linux-i386; do stage "$name" shown; done
wait "$beside"
echo "== windows-x86 (beside the stages above)"
cat build/windows-x86.log
for name in windows-x64 targets kit linux-x86_64-fuzz; do stage "$name" shown; done

echo "== crossing benchmark"
build/linux-x86_64/crossing_bench | tee build/crossing.log
echo "== scan benchmark"
build/linux-x86_64/scan_bench | tee build/scan.log

echo
echo "== summary"
if bash scripts/runs-i386.sh build/windows-x86; then
    echo "32-bit programs ran directly on this machine"
else
    echo "32-bit programs ran emulated: linux-i386 under qemu-i386-static, windows-x86 in the guest"
fi
sed -n '/^realtime factor/,$p' build/crossing.log
sed -n '/^scan of /,$p' build/scan.log
python3 scripts/summary.py build/stages.tsv "$SECONDS"
