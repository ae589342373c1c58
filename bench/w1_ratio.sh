#!/usr/bin/env bash
# The recalculation workload W1 end to end: zelkcalc against LibreOffice
# headless on the same generated file (100,000 rows: 500,000 numbers, 300,000
# formulas, a 100,000-long chain), then zelkcalc alone on 1,000,000 rows.
# Each figure is the best of RUNS runs: wall seconds and peak resident memory
# (MB) of the whole process, as /usr/bin/time reports them.  LibreOffice
# converts the file to CSV, which evaluates every formula; its first start,
# which sets up a profile, is not timed.
#
#   bench/w1_ratio.sh [build/release/bin] [RUNS] [BIG_ROWS]
# BIG_ROWS 0 leaves out the large run.
set -euo pipefail
BIN=${1:-build/release/bin}
RUNS=${2:-3}
BIG=${3:-1000000}
for p in zelkcalc gen_w1; do
    [ -x "$BIN/$p" ] || { echo "$BIN/$p is missing: build it first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (package: time)" >&2; exit 1; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$BIN/gen_w1" 100000 >"$DIR/W1.csv"

best() {  # "wall MB": the best wall time and the smallest peak of RUNS runs of the command
    local bw="" bm=""
    for _ in $(seq "$RUNS"); do
        /usr/bin/time -o "$DIR/time" -f '%e %M' "$@" >/dev/null 2>&1 || {
            echo "failed: $*" >&2
            return 1
        }
        local w k
        read -r w k < <(tail -1 "$DIR/time")
        if [ -z "$bw" ] || [ "$(echo "$w < $bw" | bc)" = 1 ]; then bw=$w; fi
        if [ -z "$bm" ] || [ "$k" -lt "$bm" ]; then bm=$k; fi
    done
    echo "$bw $((bm / 1024))"
}

ZC=("$BIN/zelkcalc" --format %g)
read -r zw zm < <(best "${ZC[@]}" "$DIR/W1.csv")
printf '%-28s %8.2f s %7d MB\n' "zelkcalc W1" "$zw" "$zm"
if command -v soffice >/dev/null; then
    LO=(soffice "-env:UserInstallation=file://$DIR/profile" --headless --convert-to csv
        --outdir "$DIR/lo")
    "${LO[@]}" "$DIR/W1.csv" >/dev/null 2>&1 || true
    read -r lw lm < <(best "${LO[@]}" "$DIR/W1.csv")
    printf '%-28s %8.2f s %7d MB\n' "LibreOffice W1" "$lw" "$lm"
    # The two results must agree: the last line holds the column totals.
    "${ZC[@]}" "$DIR/W1.csv" >"$DIR/z.csv"
    if [ "$(tail -1 "$DIR/z.csv" | cut -d, -f1,3-8 | tr -d '\r')" != \
        "$(tail -1 "$DIR/lo/W1.csv" | cut -d, -f1,3-8 | tr -d '\r')" ]; then
        echo "the totals of the two results differ" >&2
    fi
    printf '%-28s %8.1f\n' "ratio (LibreOffice/zelkcalc)" "$(echo "$lw / $zw" | bc -l)"
else
    echo "soffice (LibreOffice) is not installed: no ratio"
fi
if [ "$BIG" -gt 0 ]; then
    "$BIN/gen_w1" "$BIG" >"$DIR/big.csv"
    read -r bw bm < <(best "${ZC[@]}" "$DIR/big.csv")
    printf '%-28s %8.2f s %7d MB\n' "zelkcalc W1 $BIG rows" "$bw" "$bm"
fi
