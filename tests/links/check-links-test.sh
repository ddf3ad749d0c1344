#!/usr/bin/env bash
# scripts/check-links must pass good.md (every kind of link and path it reads, and what it
# leaves alone) and refuse broken.md with each fault below, at its line, and no other.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root" || exit 1
status=0
fail() { echo "FAILED: $*"; status=1; }

out="$(bash scripts/check-links tests/links/good.md 2>&1)" || fail "check-links refused good.md"
echo "$out"

# LINE  what check-links says of it (after "tests/links/broken.md:LINE: ")
expected=(
    "3	link no-such-guide.md: no such file in the tree"
    "4	link ../../docs/no-such-window.png: no such file in the tree"
    "4	link ../../../outside.md: outside the tree"
    "5	link good.md#no-such-heading: tests/links/good.md has no heading #no-such-heading"
    "5	link #nowhere: tests/links/broken.md has no heading #nowhere"
    "7	\`scripts/check-link\`: no such file in the tree"
    "7	\`scripts/relase\`: no such file in the tree"
    "8	\`parts.sh\`: no such file in the tree"
    "8	\`README.md/\`: no such file in the tree"
    "9	\`tests/no-such-folder/\`: no such file in the tree"
    "9	\`tests/links/missing.md\`: no such file in the tree"
    "18	link missing.md: no such file in the tree"
    "20	link no-such-reference.md: no such file in the tree"
    "23	link no-such-first.md: no such file in the tree"
    "23	link no-such-second.md: no such file in the tree"
)
out="$(bash scripts/check-links tests/links/broken.md 2>&1)" && fail "check-links passed broken.md"
echo "$out"
for case in "${expected[@]}"; do
    line="check-links: tests/links/broken.md:${case%%	*}: ${case#*	}"
    grep -qxF -- "$line" <<<"$out" || fail "check-links did not say: $line"
done
said="$(grep -c '^check-links: tests/links/broken.md:' <<<"$out")"
[ "$said" -eq ${#expected[@]} ] || fail "check-links named $said faults in broken.md, not ${#expected[@]}"
[ $status -ne 0 ] || echo "PASSED: check-links passes good.md and refuses broken.md for all ${#expected[@]} faults"
exit $status
