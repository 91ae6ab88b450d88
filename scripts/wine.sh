#!/usr/bin/env bash
# Runs a Windows program under wine with a private prefix:
#   wine.sh win64|win32 PREFIX PROGRAM [ARGUMENTS...]
# win64 runs 64-bit programs under wine64, win32 runs 32-bit programs under
# 32-bit wine. The prefix is created on first use; concurrent callers wait for
# it. One wineserver serves the prefix until a minute after its last program,
# so programs run one after another do not each pay for starting wine. A
# program that runs longer than 10 minutes is stopped.
set -euo pipefail

arch=$1
# Wine takes only an absolute prefix.
prefix=$(realpath -m "$2")
shift 2

case $arch in
win64) loader=/usr/lib/wine/wine64 server=/usr/lib/wine/wineserver64 ;;
win32) loader=/usr/lib/wine/wine server=/usr/lib/wine/wineserver32 ;;
*) echo "wine.sh: unknown architecture: $arch" >&2; exit 2 ;;
esac

export WINEARCH=$arch
export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No prompts to install Mono or Gecko: the tests need neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    # On a loaded machine (an emulated processor in the guest) wine's own
    # start-up may run out of time while it makes the prefix: it is tried
    # three times, each from an empty folder. What wine printed is kept
    # beside the prefix, and shown when every try failed.
    if [[ ! -f $prefix/.ready ]]; then
        log=$prefix.log
        : >"$log"
        for try in 1 2 3; do
            echo "wine.sh: try $try" >>"$log"
            "$loader" wineboot --init >>"$log" 2>&1 </dev/null && break
            "$server" -k >>"$log" 2>&1 || true
            rm -rf "$prefix"
            if ((try == 3)); then
                echo "wine.sh: cannot create the wine prefix $prefix; wine printed:" >&2
                tail -n 20 "$log" | sed 's/^/  /' >&2
                exit 1
            fi
        done
        "$server" --wait
        touch "$prefix/.ready"
    fi
    # A new server gets wine's own background programs started at once, so
    # they keep neither the lock nor any caller's output open while they
    # live. The server answers 2 when the prefix already has one.
    if "$server" --persistent=60 </dev/null >/dev/null 2>&1 9>&-; then
        "$loader" wineboot </dev/null >/dev/null 2>&1 9>&-
    elif (($? != 2)); then
        echo "wine.sh: cannot start the wineserver for $prefix" >&2
        exit 1
    fi
) 9>"$prefix.lock"

limit=600
status=0
timeout "$limit" "$loader" "$@" || status=$?
if ((status == 124)); then
    echo "wine.sh: $1 did not finish within $limit s" >&2
fi
exit "$status"
