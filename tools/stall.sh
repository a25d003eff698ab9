#!/usr/bin/env bash
# Runs a command while stalling it the way a loaded machine does: the command and its children are stopped
# for a while, then run for a while, over and over, until the command ends. Waits that a stalled thread can
# miss show up here at will. Exits with the command's exit code.
# Usage: tools/stall.sh [--stop SECONDS] [--run SECONDS] command [arguments...]   (defaults 0.3 and 0.15)
set -uo pipefail

stop=0.3
run=0.15
while [[ $# -gt 0 ]]; do
    case "$1" in
    --stop) stop="$2"; shift 2 ;;
    --run) run="$2"; shift 2 ;;
    *) break ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--stop SECONDS] [--run SECONDS] command [arguments...]" >&2
    exit 2
fi

# A session of its own, so that one signal reaches the command and every child it starts.
setsid "$@" &
pid=$!
group="$(ps -o pgid= -p "$pid" | tr -d ' ')"
group="${group:-$pid}"

(
    while true; do
        sleep "$run"
        kill -STOP -- "-$group" 2>/dev/null || exit 0
        sleep "$stop"
        kill -CONT -- "-$group" 2>/dev/null || exit 0
    done
) &
staller=$!

trap 'kill "$staller" 2>/dev/null; kill -CONT -- "-$group" 2>/dev/null; kill -TERM -- "-$group" 2>/dev/null' INT TERM

wait "$pid"
rc=$?
kill "$staller" 2>/dev/null
wait "$staller" 2>/dev/null
# Children the command left behind must not stay stopped.
kill -CONT -- "-$group" 2>/dev/null
exit "$rc"
