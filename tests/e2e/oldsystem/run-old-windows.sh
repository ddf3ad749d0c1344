#!/usr/bin/env bash
# Runs the old-system test as on each of the systems named, in turn, in a prefix of its own
# (at Wine's 96 dpi) whose Wine reports that system's version (HKCU\Software\Wine, Version):
#   run-old-windows.sh TEST.exe PREFIX-BASE SYSTEM=WINE-VERSION...   e.g. 95=win95 NT4=nt40
# The prefix is PREFIX-BASE/<Wine>/old-windows, or NESTWATCH_DPI_PREFIXES/old-windows.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
exe="$1" base="${NESTWATCH_DPI_PREFIXES:-$2/$(bash "$root/scripts/wine-run" --which)}"
shift 2
export NESTWATCH_WINEPREFIX="$base/old-windows"
# From a copy of its own, as the DPI runs (own-copy.sh): it plants a vivarium.exe beside itself.
source "$root/tests/e2e/own-copy.sh"
exe="$(own_copy "$exe" "$base")"
wine() { bash "$root/scripts/wine-run" "$@"; }
start=$(date +%s)
status=0
for run in "$@"; do
    system="${run%%=*}" version="${run#*=}"
    echo "== $system (Wine reports $version), $(( $(date +%s) - start )) s in"
    # Read by each process as it starts; the prefix's server keeps it for the next. The first
    # makes the prefix.
    wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null 2>&1 ||
        { echo "the prefix's Windows version could not be set to $version"; status=1; continue; }
    NW_OLD_SYSTEM="$system" NW_E2E_DPI=96 wine "$exe" --gtest_color=no || status=1
done
wine --server -w 2>/dev/null || true
echo "== done in $(( $(date +%s) - start )) s"
exit $status
