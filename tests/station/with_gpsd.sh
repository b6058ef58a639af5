#!/usr/bin/env bash
# Replays a made-up NMEA track (make_track.py) through gpsfake on a free port of 127.0.0.1,
# runs the test program given with LOXALON_GPSD_PORT set, and stops gpsfake by its pid.
# gpsfake itself may hang on SIGTERM, so its gpsd child is ended first and gpsfake is
# killed outright if it lingers; the socket it leaves in the temporary folder is removed.
set -euo pipefail
export PATH="$PATH:/usr/sbin:/sbin"
here=$(dirname "$0")
source "$here/../support/daemons.sh"
work=$(mktemp -d)
port=$(free_port)
python3 "$here/make_track.py" "$work/track.nmea"
gpsfake -n -q -P "$port" -c 0.2 "$work/track.nmea" >"$work/gpsfake.log" 2>&1 &
gpsfake_pid=$!

stop() {
    local gpsd_pid
    gpsd_pid=$(pgrep -P "$gpsfake_pid" -x gpsd || true)
    if [ -n "$gpsd_pid" ]; then kill "$gpsd_pid" 2>/dev/null || true; fi
    for _ in $(seq 30); do
        kill -0 "$gpsfake_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$gpsfake_pid" 2>/dev/null || true
    if [ -n "$gpsd_pid" ]; then kill -9 "$gpsd_pid" 2>/dev/null || true; fi
    rm -f "${TMPDIR:-/tmp}/gpsfake-$gpsfake_pid.sock"
    rm -rf "$work"
}
trap stop EXIT

await gpsfake "$gpsfake_pid" "$work/gpsfake.log" 60 port_open "$port"
LOXALON_GPSD_PORT=$port "$@"
