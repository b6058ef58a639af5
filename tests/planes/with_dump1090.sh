#!/usr/bin/env bash
# Starts dump1090-mutability with no radio (--net-only) on free ports of 127.0.0.1, writing its
# aircraft.json into a temporary folder, runs the test program given with the raw input port,
# the BaseStation port and the folder in LOXALON_DUMP1090_RAW_PORT, LOXALON_DUMP1090_SBS_PORT and
# LOXALON_DUMP1090_JSON_DIR, and stops it by its pid. Every port it would open is given, so
# that it never takes a default one from a receiver already running on this machine.
set -euo pipefail
source "$(dirname "$0")/../support/daemons.sh"
raw=$(free_port)
raw_out=$(free_port)
sbs=$(free_port)
beast_in=$(free_port)
beast_out=$(free_port)
folder=$(mktemp -d)
log="$folder/log"
dump1090-mutability --net-only --net-bind-address 127.0.0.1 --net-ri-port "$raw" \
    --net-ro-port "$raw_out" --net-sbs-port "$sbs" --net-bi-port "$beast_in" \
    --net-bo-port "$beast_out" --write-json "$folder" --write-json-every 1 --quiet \
    >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$folder"' EXIT
await dump1090 "$pid" "$log" 60 port_open "$sbs"
await dump1090 "$pid" "$log" 60 port_open "$raw"
LOXALON_DUMP1090_RAW_PORT=$raw LOXALON_DUMP1090_SBS_PORT=$sbs LOXALON_DUMP1090_JSON_DIR=$folder "$@"
