#!/usr/bin/env bash
# Runs db_probe against RUN's database server, frozen or killed between the warm-up and the calls.
# Usage: db_probe.sh RUN stop|kill "ARGS" "CALLS..."   (the server is resumed / restarted after)
set -uo pipefail
run=$1; action=$2; args=$3; calls=$4
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
set -a; . "$run/env"; set +a
fifo=$(mktemp -u); mkfifo "$fifo"
"${PROBE_DIR:-/tmp}/db_probe" $args <"$fifo" &
pid=$!
exec 3>"$fifo"
printf 'list\nprop sys/tg_test/1\nwait\n' >&3
sleep 1
bash "$root/scripts/server" "$run" databaseds "$action"
printf 'go\n' >&3
for c in $calls; do printf '%s\n' "${c//_/ }" >&3; done
exec 3>&-
wait $pid
rm -f "$fifo"
if [ "$action" = stop ]; then bash "$root/scripts/server" "$run" databaseds cont; else bash "$root/scripts/server" "$run" databaseds restart; fi
