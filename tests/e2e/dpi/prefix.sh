#!/usr/bin/env bash
# Makes (once) a Wine prefix whose screen has the given pixels per inch, and prints its path.
# usage: prefix.sh DIR DPI
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
dir="$1" dpi="$2"
export NESTWATCH_WINEPREFIX="$dir"
wine() { bash "$root/scripts/wine-run" "$@"; }
if [ ! -f "$dir/.nestwatch-dpi-$dpi" ]; then
    wine cmd /c exit >/dev/null 2>&1 || true
    for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        out="$(wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f 2>&1)" ||
            { echo "prefix.sh: reg add $key failed in $dir: $out" >&2; exit 1; }
    done
    # Wine 10 reads the monitors' DPI when a prefix's session starts: let this one end first.
    wine --server -w
    rm -f "$dir"/.nestwatch-dpi-*
    touch "$dir/.nestwatch-dpi-$dpi"
fi
echo "$dir"
