#!/usr/bin/env bash
# Starts Hamlib's rotctld with the dummy rotator on a free port of 127.0.0.1, runs the test
# program given with LOXALON_ROTCTLD_PORT set, and stops rotctld by its pid.
set -euo pipefail
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rotctld -m 1 -T 127.0.0.1 -t "$port" &
rotctld_pid=$!
trap 'kill "$rotctld_pid" 2>/dev/null || true; wait "$rotctld_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    sleep 0.1
done
LOXALON_ROTCTLD_PORT=$port "$@"
