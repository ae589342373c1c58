#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them on their corpora.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  how long each target runs (default 30)
#   TARGET   csv textfile cellfile cellstream cellblock formula xmlsheet xlsx ods
#            xls fixedwidth clipboard document printsettings headerfooter (default: all)
# A crash, a leak, an input slower than one second (-timeout=1) or a process
# above its memory bound (-rss_limit_mb: 1024 MB for the readers of files from
# elsewhere, whose loads are bounded, 2048 MB for the others) fails the run;
# libFuzzer writes the input as crash-*/leak-*/timeout-* under build/fuzz/findings.
# Copy such an input into fuzz/corpus/<target>/ once its fault is mended, so the
# replay test keeps it.  New inputs that reach more code go to build/fuzz/corpus
# (the committed corpus is only read).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(csv textfile cellfile cellstream cellblock formula xmlsheet xlsx ods xls fixedwidth clipboard
           document printsettings headerfooter)
fi
cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is missing (scripts/setup.sh installs clang-14)" >&2
  exit 2
fi
dir="$root/build/fuzz"
# As in scripts/build.sh: a build from nothing (CI) precompiles the common headers.
pch=()
if [ "${CI:-}" = "true" ]; then
  pch=(-DZELK_PCH=ON)
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" -DCMAKE_CXX_COMPILER="$cxx" \
  -DZELK_FUZZ=ON -DZELK_BUILD_TESTS=OFF -DZELK_BUILD_BENCH=OFF "${pch[@]}" >/dev/null
jobs=${ZELK_FUZZ_JOBS:-1}
cmake --build "$dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=0
# Leaks of system libraries that are not the project's own, as in the sanitizer
# test build.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
status=0
for t in "${targets[@]}"; do
  work="$dir/corpus/$t"
  findings="$dir/findings/$t"
  mkdir -p "$work" "$findings"
  dict=()
  rss=1024
  case "$t" in
    formula) dict=(-dict="$root/fuzz/formula.dict"); rss=2048 ;;
    xmlsheet|xlsx|ods|document) dict=(-dict="$root/fuzz/xml.dict") ;;
    printsettings) dict=(-dict="$root/fuzz/ini.dict") ;;
    csv|textfile|cellfile|cellstream|cellblock) rss=2048 ;;
  esac
  echo "== fuzz_$t: ${seconds}s"
  if ! "$dir/bin/fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb="$rss" \
      -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" \
      "$work" "$root/fuzz/corpus/$t"; then
    echo "fuzz_$t: FAILED (inputs in $findings)" >&2
    status=1
  fi
done
exit $status
