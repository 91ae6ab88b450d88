#!/usr/bin/env bash
# One file rendered through the clip effect of every target gives the same
# bits: the demo signal driven past full scale, rendered by the first plug-in
# into a float file, is the input; every plug-in renders it with the same
# settings, automation and block sizes drawn at random, and each output must
# equal the first one.
#   renders_identical.sh FXHOST FOLDER PLUGIN...
set -euo pipefail

fxhost=$1 out=$2
shift 2
rm -rf "$out" && mkdir -p "$out"
printf '%s\n' '0 1 0.3 line' '2s 1 0.8' '1.5s "Pre Clip" 0.6' > "$out/automation.txt"
settings=(--param 0=0.4 --param 1=0.55 --param 2=0.7 --automation "$out/automation.txt"
          --block-sizes random:1-2048 --seed 7)
"$fxhost" render "$1" "$out/input.wav" --param 0=1 --param 1=1 --param 2=1
index=0
for plugin in "$@"; do
    "$fxhost" render "$plugin" "$out/input.wav" "$out/$index.wav" "${settings[@]}"
    cmp "$out/0.wav" "$out/$index.wav"
    echo "$plugin: identical"
    index=$((index + 1))
done
