#!/usr/bin/env bash
# Installs every Debian package the build and the tests need that is missing,
# and the kernel of the guest that runs 32-bit Windows programs on machines
# whose own kernel runs no 32-bit program. Idempotent; runs as root on a fresh
# Debian machine.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev
    googletest libgtest-dev libbenchmark-dev libsndfile1-dev libcli11-dev pkg-config
    nlohmann-json3-dev libpugixml-dev libssl-dev python3 python3-junitparser jq
    g++-multilib g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    binutils-mingw-w64-x86-64 binutils-mingw-w64-i686 wine64 wine32:i386
    qemu-user-static qemu-system-x86 busybox-static e2fsprogs
    dpf-plugins-vst zam-plugins zynaddsubfx-vst amsynth libbenchmark-dev:i386 chromium
    libx11-dev libx11-dev:i386 libxres-dev libxres1:i386 libxtst-dev libxtst6:i386 libpng-dev xvfb openbox
)

# Libraries for the 32-bit targets and 32-bit wine come from Debian's i386
# architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

bash "$(dirname "$0")/guest-kernel.sh"
