#!/usr/bin/env bash
# Runs a command in the guest of scripts/guest.sh on an X display of the
# guest's own, which its programs' windows need: they reach no X server of
# the machine outside.
#   guest-display.sh COMMAND [ARGUMENTS...]
# Where DISPLAY is set, the caller wants a display: DISPLAY then names an X
# server without a screen (Xvfb) with a window manager (openbox), as a desktop
# has one, started in the guest by the first command that wants it and kept
# until the guest powers off, as each start costs seconds on an emulated
# processor. Where it cannot start, DISPLAY is unset and FXHOST_NO_DISPLAY
# says why. Where DISPLAY is not set, the command runs as it is.
set -euo pipefail

[[ -n ${DISPLAY:-} ]] || exec "$@"

# The guest's /dev/shm is its own, empty when it boots.
state=/dev/shm/guest-display
limit=30
mkdir -p "$state"

# Whether the server started earlier still runs.
running() {
    [[ -s $state/number && -f $state/ready ]] && kill -0 "$(<"$state/server")" 2>/dev/null
}

# Starts the server and the window manager, each in a session of its own so
# that the command's end leaves them running, and without the lock; answers
# why not.
start() {
    rm -f "$state/number" "$state/ready"
    setsid Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1200x24 \
        3>"$state/number" </dev/null >"$state/xvfb.log" 2>&1 9>&- &
    echo $! >"$state/server"
    local tries=$((limit * 20))
    while [[ ! -s $state/number ]] && ((tries-- > 0)); do
        if ! kill -0 "$(<"$state/server")" 2>/dev/null; then
            echo "the guest's X server (Xvfb) did not start: $(tail -n 1 "$state/xvfb.log")"
            return
        fi
        sleep 0.05
    done
    if [[ ! -s $state/number ]]; then
        echo "the guest's X server (Xvfb) did not start in $limit s"
        return
    fi
    # Openbox runs its start-up command once it manages the screen.
    DISPLAY=:$(head -n 1 "$state/number") setsid openbox --sm-disable \
        --startup "touch $state/ready" </dev/null >"$state/openbox.log" 2>&1 9>&- &
    local manager=$!
    tries=$((limit * 20))
    while [[ ! -f $state/ready ]] && ((tries-- > 0)); do
        if ! kill -0 "$manager" 2>/dev/null; then
            echo "the guest's window manager (openbox) did not start: $(tail -n 1 "$state/openbox.log")"
            return
        fi
        sleep 0.05
    done
    [[ -f $state/ready ]] || echo "the guest's window manager (openbox) did not start in $limit s"
}

exec 9>"$state/lock"
flock 9
why=$(running || start)
exec 9>&-
if [[ -n $why ]]; then
    unset DISPLAY
    export FXHOST_NO_DISPLAY=$why
else
    DISPLAY=:$(head -n 1 "$state/number")
    export DISPLAY
fi
exec "$@"
