#!/usr/bin/env bash
# Lists the tests a ctest run skipped (its output in the file named), and fails under
# CI: there the setup step (scripts/setup.sh) installs every tool and display a test
# needs, so a skip means a missing install step.  Elsewhere a skip stays a skip.
# Usage: scripts/ctest_skips.sh CTEST_OUTPUT_FILE   (exit 1 under CI=true with skips)
set -euo pipefail
log="$1"
skipped=$(grep -E '^[[:space:]]*[0-9]+ - .*\(Skipped\)[[:space:]]*$' "$log" || true)
[ -n "$skipped" ] || exit 0
count=$(printf '%s\n' "$skipped" | wc -l)
echo "skipped tests: $count"
printf '%s\n' "$skipped"
if [ "${CI:-}" = "true" ]; then
  echo "CI: a skipped test counts as a failure (is an install step missing in scripts/setup.sh?)" >&2
  exit 1
fi
