#!/usr/bin/env bash
# Runs device_probe: BEFORE's commands, then SERVER of RUN frozen (SIGSTOP), AFTER's commands, and
# the server resumed. Commands separated by '|'.
# Usage: device_probe.sh RUN SERVER "ARGS" "BEFORE" "AFTER"
set -uo pipefail
run=$1; name=$2; args=$3; before=$4; after=$5
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
set -a; . "$run/env"; set +a
fifo=$(mktemp -u); mkfifo "$fifo"
"${PROBE_DIR:-/tmp}/device_probe" $args <"$fifo" &
pid=$!
exec 3>"$fifo"
IFS='|' read -ra cmds <<<"$before"; for c in "${cmds[@]}"; do [ -n "$c" ] && printf '%s\n' "$c" >&3; done
printf 'wait\n' >&3
sleep 1
bash "$root/scripts/server" "$run" "$name" stop
printf 'go\n' >&3
IFS='|' read -ra cmds <<<"$after"; for c in "${cmds[@]}"; do printf '%s\n' "$c" >&3; done
exec 3>&-
wait $pid
rm -f "$fifo"
bash "$root/scripts/server" "$run" "$name" cont
