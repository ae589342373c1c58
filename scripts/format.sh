#!/usr/bin/env bash
# Formats the C++ sources with the tree's .clang-format, or checks them.
# Usage: scripts/format.sh            format every tracked source in place
#        scripts/format.sh --check    list the files that differ from the style; exit 1 if any
#        scripts/format.sh --check FILE...   check the given files only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tool=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "format.sh: $tool is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  cd "$root"
  mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^fuzz/corpus/')
fi
if [ $check -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r "$tool" -i --style="file:$root/.clang-format"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$tool" --style="file:$root/.clang-format" "$f" | cmp -s - "$f"; then
    echo "not formatted: $f (scripts/format.sh formats it)"
    bad=1
  fi
done
exit $bad
