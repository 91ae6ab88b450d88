#!/usr/bin/env bash
# Proves the installed framework as a plug-in developer meets it. For
# linux-x86_64 and windows-x86: installs the build into a temporary prefix,
# compiles every installed header on its own, and builds each example effect
# in examples/ as an outside project against that prefix; the Linux plug-in's
# ctest runs its fxhost checks (and a copy of the gain example made to output
# NaN fails them), it is checked strictly, rendered and installed into a named
# folder with the installed fxhost; the Windows DLL goes through the DLL check,
# its build registers the fxhost checks, and the installed fxhost checks it
# strictly under wine. The delay example, which has an editor, is also built
# against the linux-i386 and windows-x64 kits, and the installed fxhost's
# editor check, as the example's build registers it, must pass on each
# target (for windows-x86 where 32-bit programs run only in the guest, on the
# guest's own display). Then installs the clip effect
# for a user (staged, never into the real ~/.vst) and makes the release
# archive of each Windows build. Prints PASS, FAIL or SKIP per check; exits
# non-zero when one failed. Takes the build folders of the presets, built
# (the kit stage's CTest test passes those its preset names):
#   kit.sh LINUX_X86_64_BUILD WINDOWS_X86_BUILD [WINDOWS_X64_BUILD [LINUX_I386_BUILD]]
set -euo pipefail
native_build=$(realpath "$1")
windows_x86_build=$(realpath "$2")
windows_x64_build=${3:+$(realpath "$3")}
linux_i386_build=${4:+$(realpath "$4")}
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

# Installs the build of PRESET in BUILD staged under $scratch/root, as prefix
# /PRESET; nothing may land outside that prefix, and no installed text may
# name this repository: INSTALL_FRAMEWORK PRESET BUILD
install_framework() {
    local preset=$1
    DESTDIR=$scratch/root cmake --install "$2" --prefix "/$preset"
    [[ -z $(find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name linux-x86_64 ! -name linux-i386 \
        ! -name windows-x86 ! -name windows-x64) ]]
    if grep -rlI "$repo" "$scratch/root/$preset"; then return 1; fi
}

# Every installed header compiles alone, and twice in one unit: HEADERS_ALONE PREFIX COMPILER
headers_alone() {
    local include=$1/include/clipfx header
    for header in "$include"/*.h "$include"/editor/*.h; do
        echo "${header#"$include"/}"
        printf '#include "%s"\n#include "%s"\n' "$header" "$header" |
            "$2" -std=c++17 -Wall -Wextra -Werror -fsyntax-only -I"$1/include" -x c++ -
    done
}

# Configures and builds the example whose copy is in SOURCE against PREFIX
# into BUILD, with extra arguments; warnings come in through the environment,
# so the toolchain's own flags stay.
build_example() {
    local source=$1 prefix=$2 build=$3
    shift 3
    CXXFLAGS="-Wall -Wextra" cmake -S "$source" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
    cmake --build "$build"
}

# The example NAME's build in BUILD registers one test per fxhost check.
registered_checks() {
    local name=$1 build=$2 tests
    tests=$(ctest --test-dir "$build" -N -R "^$name\\." | sed -n 's/^Total Tests: //p')
    [[ $tests == "$("$fxhost" check --list --json | jq ".checks | length")" ]]
}

# The example NAME's ctest in BUILD holds one test per fxhost check, and passes.
example_ctest() {
    registered_checks "$1" "$2"
    ctest --test-dir "$2" --output-on-failure
}

# A copy of the gain example that outputs NaN, built from an empty folder: its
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

# The example installs where the user said, and fxhost loads it from there:
# INSTALL_EXAMPLE NAME BUILD FOLDER
install_example() {
    cmake --install "$2" --component plugin
    [[ $(ls "$3") == "$1.so" ]]
    "$fxhost" info "$3/$1.so"
}

# One example as a plug-in developer has it, a copy of its folder outside the
# repository, built from empty build folders against both installed targets:
# the Linux plug-in's ctest runs its fxhost checks, and it is checked strictly,
# rendered and installed with the installed fxhost; the Windows build registers
# its checks, and its DLL goes through the DLL check and is checked strictly
# under wine in one batch (its ctest would start the guest once per check).
example() {
    local name=$1 source=$scratch/$1 build=$scratch/$1-linux plugins=$scratch/plugins-$1
    cp -R "examples/$name" "$source"
    check "$name linux-x86_64" build_example "$source" "$linux" "$build" \
        -DCLIPFX_PLUGIN_DIR="$plugins"
    check "$name ctest" example_ctest "$name" "$build"
    check "$name check" "$fxhost" check --strict "$build/$name.so"
    check "$name render" "$fxhost" render "$build/$name.so" "$scratch/$name.wav" --param 0=0.25
    check "$name install" install_example "$name" "$build" "$plugins"
    check "$name windows-x86" build_example "$source" "$windows" "$scratch/$name-windows" \
        --toolchain "$windows/share/clipfx/cmake/windows-x86.cmake" -DCLIPFX_FXHOST="$fxhost"
    check "$name windows-x86 registers its checks" registered_checks "$name" \
        "$scratch/$name-windows"
    check "$name DLL" bash scripts/check-dll.sh i686-w64-mingw32-objdump \
        "$scratch/$name-windows/$name.dll" i386
    check "$name check windows-x86" check_windows_plugin "$scratch/$name-windows/$name.dll"
}

# The clip effect installs into the default folder (staged), and only there.
install_clip_effect() {
    local stage=$scratch/stage
    DESTDIR=$stage cmake --install "$native_build" --component plugin
    [[ $(find "$stage" -type f) == "$stage$HOME/.vst/clipfx.so" ]]
    "$fxhost" info "$stage$HOME/.vst/clipfx.so"
}

# The release archive of a Windows build holds the DLL, which passes the DLL
# check, and the text on where it goes:
# RELEASE_ARCHIVE PRESET BUILD OBJDUMP MACHINE
release_archive() {
    local preset=$1 out=$scratch/release-$1 folder
    cpack --config "$2/CPackConfig.cmake" -B "$out"
    mkdir "$out/unpacked"
    (cd "$out/unpacked" && cmake -E tar xf "$out"/clipfx-*-"$preset".zip)
    folder=$(echo "$out"/unpacked/*)
    [[ $(ls "$folder" | tr '\n' ' ') == "README.txt clipfx.dll " ]]
    grep -q 'Copy clipfx.dll into' "$folder/README.txt"
    bash scripts/check-dll.sh "$3" "$folder/clipfx.dll" "$4"
}

linux=$scratch/root/linux-x86_64
windows=$scratch/root/windows-x86
fxhost=$linux/bin/fxhost

check "install linux-x86_64" install_framework linux-x86_64 "$native_build"
check "headers alone linux-x86_64" headers_alone "$linux" g++
check "install windows-x86" install_framework windows-x86 "$windows_x86_build"
check "headers alone windows-x86" headers_alone "$windows" i686-w64-mingw32-g++-posix

# An installed probe keeps its runner's state in the user's cache; here those
# are the build folders of the targets, so the wine prefixes (and the guest,
# where one is needed) of their test suites serve.
runner_cache() {
    mkdir -p "$scratch/cache/clipfx"
    ln -sfn "$windows_x86_build" "$scratch/cache/clipfx/windows-x86"
    if [[ -n $windows_x64_build ]]; then
        ln -sfn "$windows_x64_build" "$scratch/cache/clipfx/windows-x64"
    fi
    if [[ -n $linux_i386_build ]]; then
        ln -sfn "$linux_i386_build" "$scratch/cache/clipfx/linux-i386"
    fi
}

# The installed fxhost checks a DLL through the probe the kit installed beside
# it, under 32-bit wine.
check_windows_plugin() {
    runner_cache
    XDG_CACHE_HOME=$scratch/cache "$fxhost" check --strict "$1"
}

example gain
check "faulty example fails its ctest" faulty_example_ctest
example delay

# The delay example against a cross target's kit: CROSS_EXAMPLE PRESET BUILD
cross_example() {
    local preset=$1 prefix=$scratch/root/$1
    install_framework "$preset" "$2"
    build_example "$scratch/delay" "$prefix" "$scratch/delay-$preset" \
        --toolchain "$prefix/share/clipfx/cmake/$preset.cmake" -DCLIPFX_FXHOST="$fxhost"
}

# The delay example's editor check as its build in BUILD registered it
# (fxhost check --strict --only editor, with the installed fxhost) opens the
# editor in a window of fxhost's display and passes: a painted window of the
# size the editor answers inside the host's, gone after close, opened
# suspended, while running and two at once: EDITOR_CHECK BUILD
editor_check() {
    runner_cache
    XDG_CACHE_HOME=$scratch/cache ctest --test-dir "$1" -R '^delay\.editor$' --no-tests=error -V |
        tee "$scratch/editor.log"
    grep -q 'PASS  editor ' "$scratch/editor.log"
}

# The Linux build's ctest ran the editor check already.
check "delay editor linux-x86_64" grep -q 'PASS  editor ' \
    "$scratch/delay-linux/Testing/Temporary/LastTest.log"
if [[ -n $linux_i386_build ]]; then
    check "delay linux-i386" cross_example linux-i386 "$linux_i386_build"
    check "delay editor linux-i386" editor_check "$scratch/delay-linux-i386"
fi
if [[ -n $windows_x64_build ]]; then
    check "delay windows-x64" cross_example windows-x64 "$windows_x64_build"
    check "delay editor windows-x64" editor_check "$scratch/delay-windows-x64"
fi
check "delay editor windows-x86" editor_check "$scratch/delay-windows"

check "clip effect install" install_clip_effect
check "release windows-x86" release_archive windows-x86 "$windows_x86_build" \
    i686-w64-mingw32-objdump i386
if [[ -n $windows_x64_build && -f $windows_x64_build/CPackConfig.cmake ]]; then
    check "release windows-x64" release_archive windows-x64 "$windows_x64_build" \
        x86_64-w64-mingw32-objdump x86-64
fi

exit $((failed > 0))
