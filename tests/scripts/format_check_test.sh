#!/usr/bin/env bash
# The test command's formatting check: it passes a file in the tree's style and
# fails a misformatted one, naming it.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v "${CLANG_FORMAT:-clang-format-14}" >/dev/null 2>&1 || { echo "clang-format-14 missing"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf 'int Twice(int x)\n{\n    const int y = 2 * x;\n    return y;\n}\n' > "$dir/good.cpp"
printf 'int Twice(int x) {\n  return 2*x; }\n' > "$dir/bad.cpp"
fail=0
bash "$root/scripts/format.sh" --check "$dir/good.cpp" || { echo "FAIL: a formatted file was refused"; fail=1; }
out=$(bash "$root/scripts/format.sh" --check "$dir/good.cpp" "$dir/bad.cpp")
rc=$?
[ $rc -eq 1 ] || { echo "FAIL: a misformatted file passed (exit $rc)"; fail=1; }
case "$out" in *bad.cpp*) ;; *) echo "FAIL: the misformatted file is not named: $out"; fail=1 ;; esac
case "$out" in *good.cpp*) echo "FAIL: the formatted file is named: $out"; fail=1 ;; esac
exit $fail
