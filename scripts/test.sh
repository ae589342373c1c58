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
bash "$root/scripts/build.sh" "$@"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$dir"
# A test that fails is run once more: the end-to-end tests on Xvfb depend on timing.
# The comparison with the peer spreadsheet replays hundreds of sequences in another
# program: the release run covers it, the sanitizer run leaves it out.
exclude=()
if [ "${1:-}" = "--sanitize" ]; then exclude=(-LE office_diff); fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest --output-on-failure --parallel "$jobs" --timeout 300 --repeat until-pass:2 "${exclude[@]}" 2>&1 | tee "$log"
# Skipped tests (a tool or a display that is not there) are listed; under CI they fail
# the run (scripts/ctest_skips.sh).
bash "$root/scripts/ctest_skips.sh" "$log"
