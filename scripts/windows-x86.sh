#!/usr/bin/env bash
# Runs a 32-bit Windows program under 32-bit wine with a private prefix in
# BUILD: directly where this machine runs 32-bit programs, else in a
# throw-away guest whose kernel does:
#   windows-x86.sh BUILD PROGRAM [ARGUMENTS...]
set -euo pipefail

scripts=$(dirname "$(realpath "$0")")
build=$1
shift
if "$scripts/runs-i386.sh" "$build"; then
    exec "$scripts/wine.sh" win32 "$build/wineprefix" "$@"
fi
# In the guest the prefix lives on its own disk: wine writes it as thousands of
# files, which the shared folder takes minutes for. Where DISPLAY is set, the
# program's windows show on an X display of the guest's own.
exec "$scripts/guest.sh" "$build" "$scripts/guest-display.sh" \
    "$scripts/wine.sh" win32 "$build/disk/wineprefix" "$@"
