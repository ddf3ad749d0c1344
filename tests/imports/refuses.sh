#!/usr/bin/env bash
# refuses.sh PROBE.exe: check-imports must refuse the probe, for each of its three faults.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$(bash "$root/scripts/check-imports" "$1" 2>&1)"
status=$?
echo "$out"
fail() { echo "FAILED: $*"; exit 1; }
[ $status -ne 0 ] || fail "check-imports passed a program that imports GetTickCount64"
grep -qi "imports GetTickCount64 from KERNEL32.dll, which Windows has only from Vista" <<<"$out" ||
    fail "no word of the Vista function"
grep -qi "imports GetNativeSystemInfo from KERNEL32.dll, which is not in" <<<"$out" ||
    fail "no word of the function missing from the table"
grep -qi "asks for subsystem version 6.0 in its PE header" <<<"$out" || fail "no word of the subsystem version"
echo "PASSED: check-imports refuses the probe for all three reasons"
