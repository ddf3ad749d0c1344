#!/usr/bin/env bash
# refuses.sh CHECK PROBE.exe [FILE...] -- PATTERN...: scripts/CHECK, given the probe (and the
# files after it), must refuse the probe, and say each of the things the patterns (grep -E)
# describe.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
check="$1" probe="$2"
shift 2
args=("$probe")
while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
[ "${1:-}" = -- ] || { echo "usage: refuses.sh CHECK PROBE [FILE...] -- PATTERN..."; exit 2; }
shift
out="$(bash "$root/scripts/$check" "${args[@]}" 2>&1)"
status=$?
echo "$out"
[ $status -ne 0 ] || { echo "FAILED: $check passed ${probe##*/}"; exit 1; }
for pattern in "$@"; do
    grep -qE -- "$pattern" <<<"$out" || { echo "FAILED: $check did not say: $pattern"; exit 1; }
done
echo "PASSED: $check refuses ${probe##*/} for all $# reasons"
