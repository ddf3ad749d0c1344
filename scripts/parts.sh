# Sourced by scripts/test: the parts of a run side by side, and the load while they run. The
# caller sets parts (the folder of the parts' logs and ends) and now (seconds into the run).

# part NAME NICENESS "DEPS" COMMAND...: COMMAND in the background once the parts DEPS have
# passed, at that niceness; its output in $parts/NAME.log; $parts/NAME.done gets its exit status
# and when it began and ended.
part() {
    local name="$1" niceness="$2" deps="$3"; shift 3
    (
        set +e
        (
            set -e
            # shellcheck disable=SC2086 # the parts are words
            after $deps
            now >"$parts/$name.began"
            # (a raised priority needs root; elsewhere the part runs at the default)
            renice -n "$niceness" -p "$BASHPID" >/dev/null 2>&1 || true
            "$@"
        ) >"$parts/$name.log" 2>&1
        echo "$? $(cat "$parts/$name.began" 2>/dev/null || now) $(now)" >"$parts/$name.done"
    ) &
}
# after PART...: waits until each has ended; fails if one failed.
after() {
    local p
    for p in "$@"; do
        while [ ! -f "$parts/$p.done" ]; do sleep 1; done
        [ "$(cut -d' ' -f1 "$parts/$p.done")" = 0 ] || { echo "needs $p, which failed"; return 1; }
    done
}
passed() { [ -f "$parts/$1.done" ] && [ "$(cut -d' ' -f1 "$parts/$1.done")" = 0 ]; }
ended() { [ -f "$parts/$1.done" ]; }

# Load while lines run: one-minute load averages, and the CPU's idle share from /proc/stat.
load_samples=() idle_ticks=0 all_ticks=0 last_idle="" last_all=""
sample_load() {
    local idle all
    read -r idle all < <(head -n 1 /proc/stat | awk '{ t = 0; for (i = 2; i <= 9; i++) t += $i; print $5 + $6, t }')
    load_samples+=("$(cut -d' ' -f1 /proc/loadavg)")
    if [ -n "$last_idle" ]; then
        idle_ticks=$(( idle_ticks + idle - last_idle )) all_ticks=$(( all_ticks + all - last_all ))
    fi
    last_idle=$idle last_all=$all
}
# report_ended: a line for each part that has ended since the last call.
reported=()
report_ended() {
    local f name status began ended
    for f in "$parts"/*.done; do
        [ -f "$f" ] || continue
        name="$(basename "$f" .done)"
        case " ${reported[*]} " in *" $name "*) continue ;; esac
        reported+=("$name")
        read -r status began ended <"$f"
        if [ "$status" = 0 ]; then
            echo "   [$ended s] $name: passed in $(( ended - began )) s"
        else
            echo "   [$ended s] $name: FAILED after $(( ended - began )) s; see build/parts/$name.log"
        fi
    done
}
