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

# Runs one stage's workflow, its output also to build/STAGE.log, and notes
# its status and time.
run_stage() {
    local start=$SECONDS
    echo "== $1"
    rm -f build/*/junit-"$1".xml
    cmake --workflow --preset "$1" 2>&1 | tee "build/$1.log"
    printf '%s\t%s\t%s\n' "$1" "${PIPESTATUS[0]}" "$((SECONDS - start))" >>build/stages.tsv
}

mkdir -p build
: >build/stages.tsv
run_stage linux-x86_64
run_stage third-party
# windows-x86 runs beside the stages that start neither the guest nor its
# wine: where 32-bit programs are emulated, its tests keep the guest's one
# core busy while the other would idle. Its output is shown once it ended.
run_stage windows-x86 >/dev/null &
beside=$!
for stage in linux-x86_64-asan linux-x86_64-tsan linux-i386 windows-x64 linux-x86_64-fuzz; do
    run_stage "$stage"
done
wait "$beside"
echo "== windows-x86, as it ran beside them"
cat build/windows-x86.log
# targets and kit open the plug-ins and probes of every preset.
run_stage targets
run_stage kit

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
