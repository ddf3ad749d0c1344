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
        # (written whole, then named: a reader never finds it empty)
        echo "$? $(cat "$parts/$name.began" 2>/dev/null || now) $(now)" >"$parts/$name.done.new"
        mv "$parts/$name.done.new" "$parts/$name.done"
    ) &
}
# after PART...: waits until each has ended; fails if one failed.
after() {
    local p
    for p in "$@"; do
        while [ ! -f "$parts/$p.done" ]; do sleep 1; done
        passed "$p" || { echo "needs $p, which failed"; return 1; }
    done
}
# (No command is started for these, nor in the loops of scripts/test: a process costs
# milliseconds on these machines, and the loop runs every two seconds for ten minutes.)
passed() { local status; [ -f "$parts/$1.done" ] && read -r status _ <"$parts/$1.done" && [ "$status" = 0 ]; }
ended() { [ -f "$parts/$1.done" ]; }

# Load while lines run: one-minute load averages, and the CPU's idle share from /proc/stat.
load_samples=() idle_ticks=0 all_ticks=0 last_idle="" last_all=""
sample_load() {
    local user nice system idle iowait irq softirq steal load all
    read -r _ user nice system idle iowait irq softirq steal _ </proc/stat
    all=$(( user + nice + system + idle + iowait + irq + softirq + steal )) idle=$(( idle + iowait ))
    read -r load _ </proc/loadavg
    load_samples+=("$load")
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
        name="${f##*/}" name="${name%.done}"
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
