#!/usr/bin/env bash
# The whole test command: installs what is missing, runs every stage of the
# build matrix as a CMake workflow preset (configure, build, test), measures
# the crossing, watcher and scan benchmarks once every target is built, and ends with what each
# failed test printed and one summary read from the stages' JUnit reports.
# Exits non-zero when anything failed. One stage alone:
#   cmake --workflow --preset STAGE
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh || exit 1

# The order matters only where a stage opens another's build: the sanitizer
# stages run the native fxhost, targets and kit open the plug-ins and probes
# of the other presets. Run alone before those, such a stage stops at its
# configure, naming the presets to run first.
stages=(linux-x86_64 third-party linux-x86_64-asan linux-x86_64-tsan linux-i386 windows-x64
        windows-x86 targets kit linux-x86_64-fuzz)

mkdir -p build
: >build/stages.tsv
for stage in "${stages[@]}"; do
    echo "== $stage"
    start=$SECONDS
    rm -f build/*/junit-"$stage".xml
    cmake --workflow --preset "$stage" 2>&1 | tee "build/$stage.log"
    printf '%s\t%s\t%s\n' "$stage" "${PIPESTATUS[0]}" "$((SECONDS - start))" >>build/stages.tsv
done

# The scan benchmark first: the crossing and watcher benchmarks leave their
# runners (the guest, the wine servers) idle for a minute after them, and
# they would take processor time from the scans it times.
echo "== scan benchmark"
build/linux-x86_64/scan_bench | tee build/scan.log
echo "== crossing benchmark"
build/linux-x86_64/crossing_bench | tee build/crossing.log
echo "== watcher benchmark"
build/linux-x86_64/watch_bench | tee build/watch.log

echo
echo "== summary"
if bash scripts/runs-i386.sh build/windows-x86; then
    echo "32-bit programs ran directly on this machine"
else
    echo "32-bit programs ran emulated: linux-i386 under qemu-i386-static, windows-x86 in the guest"
fi
sed -n '/^realtime factor/,$p' build/crossing.log
sed -n '/^realtime safety check of /,$p' build/watch.log
sed -n '/^scan of /,$p' build/scan.log
python3 scripts/summary.py build/stages.tsv "$SECONDS"
