#!/usr/bin/env bash
# Runs the DPI test once per DPI, each in its own prefix: run.sh TEST.exe PREFIX-BASE DPI...
# The prefixes are PREFIX-BASE/<Wine>/<dpi>, or NESTWATCH_DPI_PREFIXES/<dpi> when that is set
# (a run beside another has its own). The test runs from a copy of its folder's programs in
# programs/<test> there (own-copy.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
exe="$1" base="${NESTWATCH_DPI_PREFIXES:-$2/$(bash "$root/scripts/wine-run" --which)}"
shift 2
source "$root/tests/e2e/own-copy.sh"
copy="$(own_copy "$exe" "$base")"
status=0
for dpi in "$@"; do
    prefix="$base/$dpi"
    bash "$here/prefix.sh" "$prefix" "$dpi" >/dev/null
    echo "== $dpi dpi"
    NESTWATCH_WINEPREFIX="$prefix" NW_E2E_DPI="$dpi" bash "$root/scripts/wine-run" "$copy" --gtest_color=no ||
        status=1
    NESTWATCH_WINEPREFIX="$prefix" bash "$root/scripts/wine-run" --server -w 2>/dev/null || true
done
exit $status
