#!/usr/bin/env bash
# Runs a Windows program under wine (scripts/wine.sh, the build's prefix)
# with DISPLAY set to an X server of its own (Xvfb), which is stopped when
# the program ends: wine's windows need a display.
#   winedisplay.sh win64|win32 BUILD PROGRAM [ARGUMENTS...]
# Where 32-bit programs run only in the guest, a win32 program runs there
# (scripts/windows-x86.sh), on an X server of the guest's own, which any
# DISPLAY given asks for.
set -euo pipefail

scripts=$(dirname "$(realpath "$0")")/../../scripts
arch=$1
build=$2
shift 2
if [[ $arch == win32 ]] && ! "$scripts/runs-i386.sh" "$build"; then
    DISPLAY=guest exec "$scripts/windows-x86.sh" "$build" "$@"
fi

folder=$(mktemp -d)
# It also ends when its last client goes, should this script be killed.
Xvfb -displayfd 3 -nolisten tcp -terminate -screen 0 640x480x24 3>"$folder/display" \
    >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT
# The server writes its display number once it takes connections.
for _ in $(seq 100); do
    [[ -s $folder/display ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [[ ! -s $folder/display ]]; then
    echo "winedisplay.sh: Xvfb did not start" >&2
    exit 1
fi
# Wine's desktop process says "X connection to ... broken" when the server
# stops: that is the end of the run, not a fault of the program.
DISPLAY=:$(head -n 1 "$folder/display") "$scripts/wine.sh" "$arch" "$build/wineprefix" "$@"
