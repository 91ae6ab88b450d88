#!/usr/bin/env bash
# Proves the installed framework as a plug-in developer meets it. For
# linux-x86_64 and windows-x86: installs the build into a temporary prefix,
# compiles every installed header on its own, and builds the example effect in
# examples/gain as an outside project against that prefix; the Linux plug-in's
# ctest runs its fxhost checks (and a copy of the example made to output NaN
# fails them), it is rendered and installed into a named folder with the
# installed fxhost, the Windows DLL goes through the DLL check. Then installs the clip
# effect for a user (staged, never into the real ~/.vst) and makes the release
# archive of each Windows build. Prints PASS or FAIL per check; exits non-zero
# when one failed. Expects the presets built (scripts/test.sh builds them).
set -euo pipefail
cd "$(dirname "$0")/.."

repo=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# check NAME COMMAND...: runs the command, stopping at its first failing step,
# and prints PASS, or FAIL and its output.
check() {
    local name=$1 status
    shift
    set +e
    (
        set -e
        "$@"
    ) >"$scratch/log" 2>&1
    status=$?
    set -e
    if ((status == 0)); then
        echo "PASS  $name"
    else
        echo "FAIL  $name"
        sed 's/^/      /' "$scratch/log"
        failed=$((failed + 1))
    fi
}

# Installs build/PRESET staged under $scratch/root, as prefix /PRESET; nothing
# may land outside that prefix, and no installed text may name this repository.
install_framework() {
    local preset=$1
    DESTDIR=$scratch/root cmake --install "build/$preset" --prefix "/$preset"
    [[ -z $(find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name linux-x86_64 ! -name windows-x86) ]]
    if grep -rlI "$repo" "$scratch/root/$preset"; then return 1; fi
}

# Every installed header compiles alone, and twice in one unit: HEADERS_ALONE PREFIX COMPILER
headers_alone() {
    local include=$1/include/clipfx header
    for header in "$include"/*.h; do
        echo "${header##*/}"
        printf '#include "%s"\n#include "%s"\n' "$header" "$header" |
            "$2" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$1/include" -x c++ -
    done
}

# Configures and builds the example in SOURCE against PREFIX into BUILD, with
# extra arguments; warnings come in through the environment, so the
# toolchain's own flags stay.
build_example() {
    local source=$1 prefix=$2 build=$3
    shift 3
    CXXFLAGS="-Wall -Wextra" cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
    cmake --build "$build"
}

# The example's ctest in BUILD holds one test per fxhost check, and passes.
example_ctest() {
    local build=$1 tests
    tests=$(ctest --test-dir "$build" -N | sed -n 's/^Total Tests: //p')
    [[ $tests == "$("$fxhost" check --list | wc -l)" ]]
    ctest --test-dir "$build" --output-on-failure
}

# A copy of the example that outputs NaN, built from an empty folder: its
# ctest fails, with the processing check among what fails and the record
# check not (the plug-in loads).
faulty_example_ctest() {
    local source=$scratch/gain-nan build=$scratch/gain-nan-linux
    cp -r examples/gain "$source"
    sed -i 's/#include <atomic>/#include <atomic>\n#include <limits>/;
            s/= factor \* inputs\[channel\]\[i\];/= factor * inputs[channel][i] * std::numeric_limits<float>::quiet_NaN();/' \
        "$source/gain.cpp"
    grep -q 'quiet_NaN' "$source/gain.cpp"
    build_example "$source" "$linux" "$build"
    if ctest --test-dir "$build" --output-on-failure; then return 1; fi
    grep -qx '[0-9]*:gain.processing' "$build/Testing/Temporary/LastTestsFailed.log"
    ! grep -qx '[0-9]*:gain.record' "$build/Testing/Temporary/LastTestsFailed.log"
}

# The example installs where the user said, and fxhost loads it from there.
install_example() {
    cmake --install "$scratch/gain-linux" --component plugin
    [[ $(ls "$scratch/plugins") == gain.so ]]
    "$fxhost" info "$scratch/plugins/gain.so"
}

# The clip effect installs into the default folder (staged), and only there.
install_clip_effect() {
    local stage=$scratch/stage
    DESTDIR=$stage cmake --install build/linux-x86_64 --component plugin
    [[ $(find "$stage" -type f) == "$stage$HOME/.vst/clipfx.so" ]]
    "$fxhost" info "$stage$HOME/.vst/clipfx.so"
}

# The release archive of a Windows build holds the DLL, which passes the DLL
# check, and the text on where it goes: RELEASE_ARCHIVE PRESET OBJDUMP MACHINE
release_archive() {
    local preset=$1 out=$scratch/release-$1 folder
    cpack --config "build/$preset/CPackConfig.cmake" -B "$out"
    mkdir "$out/unpacked"
    (cd "$out/unpacked" && cmake -E tar xf "$out"/clipfx-*-"$preset".zip)
    folder=$(echo "$out"/unpacked/*)
    [[ $(ls "$folder" | tr '\n' ' ') == "README.txt clipfx.dll " ]]
    grep -q 'Copy clipfx.dll into' "$folder/README.txt"
    bash scripts/check-dll.sh "$2" "$folder/clipfx.dll" "$3"
}

linux=$scratch/root/linux-x86_64
windows=$scratch/root/windows-x86
fxhost=$linux/bin/fxhost
gain=$scratch/gain-linux/gain.so

check "install linux-x86_64" install_framework linux-x86_64
check "headers alone linux-x86_64" headers_alone "$linux" g++
check "example linux-x86_64" build_example examples/gain "$linux" "$scratch/gain-linux" \
    -DCLIPFX_PLUGIN_DIR="$scratch/plugins"
check "example ctest" example_ctest "$scratch/gain-linux"
check "faulty example fails its ctest" faulty_example_ctest
check "example render" "$fxhost" render "$gain" "$scratch/gain.wav" --param 0=0.25
check "example install" install_example

check "install windows-x86" install_framework windows-x86
check "headers alone windows-x86" headers_alone "$windows" i686-w64-mingw32-g++-posix
check "example windows-x86" build_example examples/gain "$windows" "$scratch/gain-windows" \
    --toolchain "$windows/share/clipfx/cmake/windows-x86.cmake"
check "example DLL" bash scripts/check-dll.sh i686-w64-mingw32-objdump \
    "$scratch/gain-windows/gain.dll" i386

check "clip effect install" install_clip_effect
check "release windows-x86" release_archive windows-x86 i686-w64-mingw32-objdump i386
if [[ -f build/windows-x64/CPackConfig.cmake ]]; then
    check "release windows-x64" release_archive windows-x64 x86_64-w64-mingw32-objdump x86-64
fi

exit $((failed > 0))
