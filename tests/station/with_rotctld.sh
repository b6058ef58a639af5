#!/usr/bin/env bash
# Starts Hamlib's rotctld with the dummy rotator on a free port of 127.0.0.1, runs the test
# program given with LOXALON_ROTCTLD_PORT set, and stops rotctld by its pid.
set -euo pipefail
source "$(dirname "$0")/../support/daemons.sh"
port=$(free_port)
log=$(mktemp)
rotctld -m 1 -T 127.0.0.1 -t "$port" >"$log" 2>&1 &
rotctld_pid=$!
trap 'kill "$rotctld_pid" 2>/dev/null || true; wait "$rotctld_pid" 2>/dev/null || true; rm -f "$log"' EXIT
await rotctld "$rotctld_pid" "$log" 60 port_open "$port"
LOXALON_ROTCTLD_PORT=$port "$@"
