#!/usr/bin/env bash
# Makes (once) a Wine prefix whose screen has the given pixels per inch, and prints its path.
# usage: prefix.sh DIR DPI
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
dir="$1" dpi="$2"
export NESTWATCH_WINEPREFIX="$dir"
# The registry file FILE with "LogPixels" of the first of the keys KEY... that it holds (as the
# file names them) set to the DPI. Written while no Wine runs in the prefix, so its first
# session starts at that DPI (Wine 10 reads the monitors' DPI when a session starts).
set_logpixels() { # FILE KEY...
    local file="$1" key; shift
    for key in "$@"; do
        set_logpixels_of "$file" "$key" && return 0
    done
    echo "prefix.sh: none of the keys $* in $file" >&2
    exit 1
}
set_logpixels_of() { # FILE KEY
    local file="$1" key="$2"
    # (through the environment: awk -v would take the backslashes as escapes)
    KEY="[$key]" VALUE="$(printf '"LogPixels"=dword:%08x' "$dpi")" awk '
        BEGIN { key = ENVIRON["KEY"]; value = ENVIRON["VALUE"] }
        /^\[/ { inside = 0 }
        pending && !/^#/ { print value; pending = 0 }
        inside && /^"LogPixels"=/ { next }
        { print }
        index($0, key) == 1 && (length($0) == length(key) || substr($0, length(key) + 1, 1) == " ") {
            inside = 1; pending = 1; found = 1 }
        END { if (pending) print value; if (!found) exit 1 }
    ' "$file" >"$file.new" || { rm -f "$file.new"; return 1; }
    mv "$file.new" "$file"
}
if [ ! -f "$dir/.nestwatch-dpi-$dpi" ]; then
    [ ! -e "$dir" ] || bash "$root/scripts/wine-run" --server -w 2>/dev/null || true
    bash "$root/scripts/wine-run" --seed
    set_logpixels "$dir/user.reg" 'Control Panel\\Desktop'
    # (Wine 10 keeps CurrentControlSet as a link to ControlSet001, under that name in the file)
    set_logpixels "$dir/system.reg" 'System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts' \
        'System\\ControlSet001\\Hardware Profiles\\Current\\Software\\Fonts'
    rm -f "$dir"/.nestwatch-dpi-*
    touch "$dir/.nestwatch-dpi-$dpi"
fi
echo "$dir"
