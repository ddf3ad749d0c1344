# Sourced by the scripts that start programs of their own and must stop them again (demo,
# screenshots, run-suites, bench/run).

# stop_pid PID SIGNAL...: each signal in turn, given 5 s, until the process has gone.
stop_pid() {
    local pid="$1"; shift
    [ -n "$pid" ] || return 0
    for signal in "$@"; do
        kill -0 "$pid" 2>/dev/null || break
        kill -"$signal" "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    done
    wait "$pid" 2>/dev/null || true
}

# start_virtual_display FILE: an X display of the caller's own, on a number Xvfb picks and
# writes to FILE; sets xvfb_pid and exports DISPLAY. Fails when none came up within 10 s.
start_virtual_display() {
    local file="$1"
    rm -f "$file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$file" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$file" ] && break; sleep 0.1; done
    [ -s "$file" ] || return 1
    DISPLAY=":$(tr -d '\n' <"$file")"
    export DISPLAY
}
