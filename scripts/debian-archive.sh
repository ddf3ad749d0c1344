# Sourced by the scripts that make a Wine out of Debian's archive (emulated-wine, newest-wine,
# stable-wine): the archive's address as this machine's apt sources name it (no host is named
# in the tree), and a Debian root of a Wine's own made with mmdebstrap.

# archive_uri ERE: the first archive address of this machine's apt sources that matches.
archive_uri() {
    local f
    {
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && sed -n 's/^URIs:[[:space:]]*//p' "$f" | tr ' ' '\n'
        done
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$f" ] && sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\).*/\2/p' "$f"
        done
    } | grep -E "$1" | head -n 1 || true
}

# make_debian_root NAME DIR SUITE MMDEBSTRAP-OPTION...: the Debian SUITE in DIR (log DIR.log).
# Where DIR/.ready is there, the script ends here, successfully; else the root is made anew
# and the caller checks it and writes DIR/.ready. The script holds DIR.lock from here on, so a
# run beside it waits and then finds the root made. Sets sudo ("sudo" unless run as root:
# mmdebstrap --mode=root needs root); installs mmdebstrap when it is missing.
make_debian_root() {
    local name="$1" dir="$2" suite="$3"; shift 3
    [ -f "$dir/.ready" ] && exit 0
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    mkdir -p "$(dirname "$dir")"
    exec 9>"$dir.lock"
    flock 9
    [ -f "$dir/.ready" ] && exit 0

    if ! command -v mmdebstrap >/dev/null; then
        printf '%s: installing mmdebstrap\n' "$name"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends mmdebstrap >/dev/null
    fi
    local archive
    archive="$(archive_uri '/debian/?$')"
    [ -n "$archive" ] || { printf '%s: no Debian archive in this machine'\''s apt sources (/etc/apt/sources.list*)\n' "$name" >&2; exit 1; }

    # A root left half made (a stopped run) is made again; never while something is bound in it.
    if [ -e "$dir" ]; then
        if grep -qF " $dir/" /proc/self/mountinfo; then
            printf '%s: %s has file systems mounted in it; unmount them first\n' "$name" "$dir" >&2
            exit 1
        fi
        $sudo rm -rf "$dir"
    fi
    # The archive's indexes of sid and trixie are past their Valid-Until dates on these machines.
    # No fsync for each unpacked file: a root cut short is made again anyway (no .ready).
    $sudo mmdebstrap --mode=root --variant=apt --aptopt='Acquire::Check-Valid-Until "false"' \
        --dpkgopt=force-unsafe-io \
        "$@" "$suite" "$dir" "$archive" >"$dir.log" 2>&1 ||
        { printf '%s: mmdebstrap failed; see %s.log\n' "$name" "$dir" >&2; exit 1; }
}
