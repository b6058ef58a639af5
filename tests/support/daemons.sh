# Sourced by the wrappers that start a daemon for a test program (gpsd, rotctld, the screen
# reader's stack): a free port of 127.0.0.1, and a wait for a daemon to come up that, when it
# gives up or the daemon ends first, shows what the daemon itself said, not only that it waited.

# A TCP port of 127.0.0.1 that nothing listens on now.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# True when something accepts connections on port of 127.0.0.1.
port_open() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Prints the last lines of each log file given (the daemon's own output) to standard error.
show_logs() {
    local log
    for log in "$@"; do
        [ -e "$log" ] || continue
        echo "---- $log (last 40 lines):" >&2
        tail -n 40 "$log" >&2 || true
    done
}

# await NAME PID "LOG..." SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds. Gives
# up, with NAME's logs, when the process PID has ended or after SECONDS (the machine may be
# busy); the logs are a blank-separated list of files.
await() {
    local name=$1 pid=$2 logs=$3 seconds=$4
    shift 4
    local tries=$((seconds * 10))
    for ((try = 0; try < tries; try++)); do
        if "$@" 2>/dev/null; then return 0; fi
        if ! kill -0 "$pid" 2>/dev/null; then
            local status=0
            wait "$pid" 2>/dev/null || status=$?
            echo "$0: $name ended (status $status) before it was ready ($*); its own words:" >&2
            # shellcheck disable=SC2086
            show_logs $logs
            return 1
        fi
        sleep 0.1
    done
    echo "$0: gave up after $seconds s waiting for $name ($*); its own words:" >&2
    # shellcheck disable=SC2086
    show_logs $logs
    return 1
}
