#!/usr/bin/env bash
# Mutation check: does the suite notice when a behaviour breaks?
#
# Each file tests/mutants/*.mut describes one small deliberate bug: a one-line edit
# of a source file and the behaviour it breaks.  The script copies the tree (as it
# is in the working tree, committed or not) to a scratch folder, builds there, and
# for each mutation applies the edit to the scratch copy, builds the targets the
# mutation names, runs the tests it names, and puts the file back.  A mutation is
# caught when a test fails, and survives when every test passes; one that does
# not apply or does not build is reported as invalid.  The working tree itself is
# never changed.
#
# Usage: scripts/mutants.sh [--list] [name...]
#   name     run only the mutations whose file name contains it
#   --list   list the mutations and what they break
# Environment: ZELK_MUTANTS_DIR (scratch folder, default build/mutants),
#              ZELK_MUTANTS_JOBS (build and test jobs, default nproc).
# Exit status: 0 when every mutation was caught, 1 when one survived or a
# mutation file does not apply, 2 when the unmutated tests fail.
#
# Mutation file (one "key: value" per line, value taken to the end of the line,
# a "\n" in find and replace stands for a line break; "#" lines are comments):
#   breaks:  what the bug breaks, in a few words
#   file:    the source file, from the top of the tree
#   find:    the text to replace; it must occur exactly once in the file
#   replace: its replacement (may be empty)
#   targets: the ninja targets to build (the test programs of the tests below)
#   tests:   the ctest regular expression of the tests to run
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mutdir="$root/tests/mutants"
scratch="${ZELK_MUTANTS_DIR:-$root/build/mutants}"
jobs="${ZELK_MUTANTS_JOBS:-$(nproc 2>/dev/null || echo 2)}"

field() { sed -n "s/^$1:[[:space:]]\{0,1\}//p" "$2" | head -n 1; }

list=0
names=()
for a in "$@"; do
  case "$a" in
    --list) list=1 ;;
    -h|--help) sed -n '2,30p' "$0"; exit 0 ;;
    *) names+=("$a") ;;
  esac
done

files=()
for f in "$mutdir"/*.mut; do
  [ -e "$f" ] || continue
  base=$(basename "$f" .mut)
  if [ ${#names[@]} -gt 0 ]; then
    keep=0
    for n in "${names[@]}"; do [[ "$base" == *"$n"* ]] && keep=1; done
    [ "$keep" = 1 ] || continue
  fi
  files+=("$f")
done
if [ ${#files[@]} -eq 0 ]; then
  echo "no mutations found in $mutdir" >&2
  exit 1
fi
if [ "$list" = 1 ]; then
  for f in "${files[@]}"; do
    printf '%-40s %s\n' "$(basename "$f" .mut)" "$(field breaks "$f")"
  done
  exit 0
fi

# ---- the scratch copy: the working tree's files; only changed files are copied,
# so that the scratch build stays up to date with the least rebuilding.
tree="$scratch/tree"
build="$tree/build/release"
mkdir -p "$tree"
stage=$(mktemp -d)
backup=$(mktemp -d)
cleanup() { rm -rf "$stage" "$backup"; }
trap cleanup EXIT
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$stage"
else
  # A tree outside git (a copy): everything but the builds.
  (cd "$root" && find . -path ./build -prune -o -type f -print0 | tar --null -T - -cf -) | tar -xf - -C "$stage"
fi
(cd "$stage" && find . -type f -print0) | while IFS= read -r -d '' f; do
  if ! cmp -s "$stage/$f" "$tree/$f"; then
    mkdir -p "$(dirname "$tree/$f")"
    cp "$stage/$f" "$tree/$f"
  fi
done

# The build and test targets of all the chosen mutations.
targets=()
regexes=()
for f in "${files[@]}"; do
  read -r -a t <<<"$(field targets "$f")"
  targets+=("${t[@]}")
  regexes+=("$(field tests "$f")")
done
mapfile -t targets < <(printf '%s\n' "${targets[@]}" | sort -u)
mapfile -t regexes < <(printf '%s\n' "${regexes[@]}" | sort -u)

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$tree" -B "$build" -G Ninja >/dev/null
fi
buildlog="$scratch/build.log"
testlog="$scratch/test.log"
echo "building ${targets[*]} in $build"
if ! cmake --build "$build" --parallel "$jobs" -- "${targets[@]}" >"$buildlog" 2>&1; then
  tail -n 30 "$buildlog"
  echo "the unmutated tree does not build" >&2
  exit 2
fi

# Baseline: the chosen tests pass on the unmutated tree.
all=$(IFS='|'; echo "${regexes[*]}")
echo "baseline: ctest -R '$all'"
if ! ctest --test-dir "$build" -R "$all" --parallel "$jobs" --timeout 300 >"$testlog" 2>&1; then
  grep -E 'Failed|\*\*\*' "$testlog" | head -n 20
  echo "the unmutated tests fail: no mutation can be judged (log: $testlog)" >&2
  exit 2
fi

caught=0
survived=0
invalid=0
report=()
for f in "${files[@]}"; do
  name=$(basename "$f" .mut)
  src=$(field file "$f")
  find=$(field find "$f")
  repl=$(field replace "$f")
  regex=$(field tests "$f")
  read -r -a t <<<"$(field targets "$f")"
  find=${find//\\n/$'\n'}
  repl=${repl//\\n/$'\n'}
  target="$tree/$src"
  status=""
  if [ -z "$src" ] || [ -z "$find" ] || [ -z "$regex" ] || [ ! -f "$target" ]; then
    status="INVALID (file, find or tests missing)"
  else
    count=$(FIND="$find" perl -0777 -ne 'my $n = () = /\Q$ENV{FIND}\E/g; print $n' "$target")
    if [ "$count" != 1 ]; then
      status="INVALID (the text occurs $count times in $src)"
    fi
  fi
  if [ -z "$status" ]; then
    cp "$target" "$backup/file"
    FIND="$find" REPL="$repl" perl -0777 -pi -e 's/\Q$ENV{FIND}\E/$ENV{REPL}/' "$target"
    if ! cmake --build "$build" --parallel "$jobs" -- "${t[@]}" >"$buildlog" 2>&1; then
      status="INVALID (does not build: $(grep -m1 'error:' "$buildlog" | cut -c1-160))"
    elif ctest --test-dir "$build" -R "$regex" --parallel "$jobs" --timeout 300 >"$testlog" 2>&1; then
      if grep -q 'No tests were found' "$testlog"; then
        status="INVALID (no test matches '$regex')"
      else
        status="SURVIVED"
      fi
    else
      failed=$(grep -E '^[[:space:]]*[0-9]+ - ' "$testlog" | sed 's/^[[:space:]]*[0-9]* - //; s/ (.*//' | head -n 3 | paste -sd, -)
      status="caught by ${failed:-a failing test}"
    fi
    # A fresh copy (new time stamp): the next build compiles the file again.
    cp "$backup/file" "$target"
  fi
  case "$status" in
    caught*) caught=$((caught + 1)) ;;
    SURVIVED) survived=$((survived + 1)) ;;
    *) invalid=$((invalid + 1)) ;;
  esac
  line=$(printf '%-38s %s' "$name" "$status")
  echo "$line"
  report+=("$line")
done

# Leave the scratch build as the tree is.
cmake --build "$build" --parallel "$jobs" -- "${targets[@]}" >"$buildlog" 2>&1 || true

echo
echo "mutation report: ${#files[@]} mutations, $caught caught, $survived survived, $invalid invalid"
for line in "${report[@]}"; do echo "  $line"; done
[ "$survived" = 0 ] && [ "$invalid" = 0 ]
