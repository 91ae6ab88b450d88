#!/usr/bin/env bash
# Runs a command with DISPLAY set to an X server of its own (Xvfb), which is
# stopped when the command ends: wine's windows need a display.
#   ondisplay.sh COMMAND [ARGUMENTS...]
set -euo pipefail

folder=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$folder/display" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$folder"' EXIT
# The server writes its display number once it takes connections.
for _ in $(seq 100); do
    [[ -s $folder/display ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [[ -s $folder/display ]]; then
    DISPLAY=:$(head -n 1 "$folder/display") "$@"
else
    echo "ondisplay.sh: Xvfb did not start; running without a display" >&2
    env -u DISPLAY "$@"
fi
