#!/usr/bin/env bash
# Runs the test program given under the real screen reader, headless and private: Xvfb on a
# display it picks itself, a D-Bus session bus, the accessibility bus, speech-dispatcher on a
# socket in a temporary folder and Orca with its own preferences folder. Orca writes every
# utterance to its debug file as "SPEECH OUTPUT: '...'"; the test program reads that file
# (LOXALON_ORCA_LOG) and runs on the xcb platform with accessibility on. Every process started
# here is stopped by its pid, and their children with them. LOXALON_ORCA_KEEP names a file to
# keep Orca's whole debug log in, for a look at what it made of each event.
set -euo pipefail
source "$(dirname "$0")/../support/daemons.sh"
work=$(mktemp -d)
pids=()

stop() {
    local pid alive
    # The children (the accessibility bus's own daemon, the speech modules) go with their
    # parents; all are asked at once, and whoever lingers after 5 s is killed.
    local all=()
    for pid in "${pids[@]}"; do all+=($(pgrep -P "$pid" || true) "$pid"); done
    kill "${all[@]}" 2>/dev/null || true
    for _ in $(seq 50); do
        alive=()
        for pid in "${all[@]}"; do if kill -0 "$pid" 2>/dev/null; then alive+=("$pid"); fi; done
        ((${#alive[@]})) || break
        sleep 0.1
    done
    if ((${#alive[@]})); then kill -9 "${alive[@]}" 2>/dev/null || true; fi
    if [ -n "${LOXALON_ORCA_KEEP:-}" ]; then cp "$work/orca.log" "$LOXALON_ORCA_KEEP" || true; fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM

mkdir -m 700 "$work/run" "$work/prefs" "$work/home"
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/home XDG_DATA_HOME=$work/home
export XDG_CACHE_HOME=$work/home GSETTINGS_BACKEND=memory NO_AT_BRIDGE=0

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
await Xvfb $! "$work/xvfb.log" 60 test -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")

dbus-daemon --session --nofork --address="unix:path=$work/bus" --print-pid=4 4>"$work/bus.pid" \
    >"$work/dbus.log" 2>&1 &
pids+=($!)
await dbus-daemon $! "$work/dbus.log" 60 test -S "$work/bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
atspi_pid=$!
pids+=($!)
bus_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:"$1" | grep -q 'boolean true'
}
await at-spi-bus-launcher "$atspi_pid" "$work/atspi.log" 60 bus_owned org.a11y.Bus

# espeak-ng plays into libao's null device: with no sound card the default (PulseAudio, or
# ALSA) never finishes an utterance, and Orca waits for each one.
mkdir "$work/speechd"
ln -s /etc/speech-dispatcher/modules "$work/speechd/modules"
cat >"$work/speechd/speechd.conf" <<'CONF'
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
CONF
echo default_driver=null >"$work/home/.libao"
HOME=$work/home speech-dispatcher --config-dir "$work/speechd" --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$work/speechd.sock" --pid-file "$work/speechd.pid" \
    --log-dir "$work" >"$work/speechd.out" 2>&1 &
pids+=($!)
# Its own log and each speech module's are in $work; a module that cannot start ends it.
await speech-dispatcher $! "$work/speechd.out $work/speech-dispatcher.log $work/espeak-ng.log" \
    60 test -S "$work/speechd.sock"
export SPEECHD_ADDRESS=unix_socket:$work/speechd.sock

# Orca buffers its debug file, and tracing every call makes it slow: the file keeps what Orca
# says and does (LEVEL_INFO), line by line, so that the test reads it while Orca runs.
cat >"$work/prefs/orca-customizations.py" <<'PY'
from orca import debug, settings
settings.enableBraille = False
debug.debugLevel = debug.LEVEL_INFO
if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
PY
start_orca() {
    : >"$work/orca.log"
    /usr/bin/orca --replace --user-prefs "$work/prefs" --debug-file "$work/orca.log" \
        >"$work/orca.out" 2>&1 &
    orca_pid=$!
    pids+=("$orca_pid")
    export LOXALON_ORCA_PID=$orca_pid
}
start_orca

export LOXALON_ORCA_LOG=$work/orca.log QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Under AddressSanitizer the strict string checks stop in Debian's libxkbcommon-x11, which
# strndup()s a keymap name that is not NUL-terminated when the xcb platform starts; only that
# check is relaxed, and only here, where the test needs a real X display.
# LeakSanitizer is told of the leaks that libdbus and Qt's accessibility bridge have while a
# screen reader runs (lsan.supp).
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
    export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
# In the background, so that a signal to this script stops the test program as well.
run_test() {
    "$@" &
    test_pid=$!
    pids+=("$test_pid")
    wait "$test_pid"
}
# Orca 43 has been seen to end by itself in the middle of a run, on a busy machine; the test
# program then fails at its next wait for speech. A run that failed because the screen reader
# went away is run once more with a new Orca; any other failure stands.
status=0
run_test "$@" || status=$?
if [ "$status" -ne 0 ] && ! kill -0 "$orca_pid" 2>/dev/null; then
    echo "with_orca.sh: Orca ended during the test; its output:" >&2
    cat "$work/orca.out" >&2
    echo "with_orca.sh: the test runs once more with a new Orca" >&2
    start_orca
    status=0
    run_test "$@" || status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "with_orca.sh: the test failed; the screen reader's own words:" >&2
    show_logs "$work/orca.out" "$work/speechd.out" "$work/speech-dispatcher.log" "$work/espeak-ng.log"
fi
exit "$status"
