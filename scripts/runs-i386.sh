#!/usr/bin/env bash
# Tells whether this machine runs 32-bit x86 programs itself (exit status 0)
# or needs an emulator for them (1):
#   runs-i386.sh CACHE_DIR
# It finds out once by running a tiny static i386 program, and keeps the
# answer in CACHE_DIR. CLIPFX_EMULATE_I386=1 answers 1 without asking, so the
# emulated paths can be proven on a machine that needs none.
set -euo pipefail

[[ ${CLIPFX_EMULATE_I386:-} != 1 ]] || exit 1

answer=$1/runs-i386
if [[ ! -f $answer ]]; then
    mkdir -p "$1"
    probe=$1/probe-i386
    printf 'int main(void) { return 0; }\n' | gcc -m32 -static -x c - -o "$probe"
    if "$probe" 2>/dev/null; then echo yes; else echo no; fi >"$answer.$$"
    mv "$answer.$$" "$answer"
fi
[[ $(<"$answer") == yes ]]
