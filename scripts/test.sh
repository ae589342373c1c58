#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# Usage: scripts/test.sh [--sanitize]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
dir="$root/build/release"
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build/sanitize"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
fi
# Every source in the tree's one style (scripts/format.sh formats them).
bash "$root/scripts/format.sh" --check
bash "$root/scripts/build.sh" "$@"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$dir"
# Every test must pass the first time, except the end-to-end tests on Xvfb (label x11):
# they drive real windows with synthetic input and depend on timing, so a failed one is
# run once more. The comparison with the peer spreadsheet replays hundreds of sequences
# in another program: the release run covers it, the sanitizer run leaves it out.
skip=x11
if [ "${1:-}" = "--sanitize" ]; then skip='x11|office_diff'; fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure --parallel "$jobs" --timeout 300 -LE "$skip" 2>&1 | tee "$log" || status=1
ctest --output-on-failure --parallel "$jobs" --timeout 300 --repeat until-pass:2 -L x11 2>&1 | tee -a "$log" || status=1
# Skipped tests (a tool or a display that is not there) are listed; under CI they fail
# the run (scripts/ctest_skips.sh).
bash "$root/scripts/ctest_skips.sh" "$log"
exit $status
