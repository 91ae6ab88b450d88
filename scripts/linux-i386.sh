#!/usr/bin/env bash
# Runs a 32-bit Linux program: natively where this machine runs 32-bit
# programs, else under qemu-i386-static. BUILD keeps the answer:
#   linux-i386.sh BUILD PROGRAM [ARGUMENTS...]
set -euo pipefail

build=$1
shift
if "$(dirname "$0")/runs-i386.sh" "$build"; then
    exec "$@"
fi
exec qemu-i386-static "$@"
