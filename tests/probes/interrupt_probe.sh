#!/usr/bin/env bash
# Starts octave-cli on a call of interrupt_probe (built in MEXDIR), sends it SIGINT after DELAY s by
# its PID, and prints what the MEX file measured and when Octave ended.
# Usage: interrupt_probe.sh MEXDIR DELAY 'interrupt_probe(10, 50)'
set -uo pipefail
dir=$1; delay=$2; call=$3
start=$(date +%s.%N)
octave-cli --no-history --norc --eval "addpath('$dir'); $call; disp('not interrupted')" &
pid=$!
sleep "$delay"
sent=$(date +%s.%N)
kill -INT "$pid"
wait "$pid"; rc=$?
end=$(date +%s.%N)
echo "SIGINT at $(echo "$sent - $start" | bc) s; octave ended $(echo "$end - $sent" | bc) s after it (status $rc)"
