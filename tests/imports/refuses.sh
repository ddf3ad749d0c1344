#!/usr/bin/env bash
# refuses.sh CHECK PROBE.exe PATTERN...: scripts/CHECK must refuse the probe, and say each of
# the things the patterns (grep -E) describe.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$1" probe="$2"
shift 2
out="$(bash "$root/scripts/$check" "$probe" 2>&1)"
status=$?
echo "$out"
[ $status -ne 0 ] || { echo "FAILED: $check passed ${probe##*/}"; exit 1; }
for pattern in "$@"; do
    grep -qE -- "$pattern" <<<"$out" || { echo "FAILED: $check did not say: $pattern"; exit 1; }
done
echo "PASSED: $check refuses ${probe##*/} for all $# reasons"
