#!/usr/bin/env bash
# Side-by-side timing of workbook conversions of one 100,000 x 8 sheet:
# zelkcalc against LibreOffice headless (and Gnumeric's ssconvert when it is
# installed). Each program converts the same files:
#   write: book.csv -> .xlsx / .ods
#   read:  the .xlsx / .ods LibreOffice wrote -> .csv
# Prints, per conversion, the best of RUNS runs in seconds of processor time
# (user + system, which a busy machine disturbs less than wall time) and of
# wall time, and zelkcalc's ratio of each.
#
#   bench/office_compare.sh [path/to/zelkcalc] [RUNS]
set -euo pipefail
ZELKCALC=${1:-build/release/bin/zelkcalc}
RUNS=${2:-3}
command -v soffice >/dev/null || { echo "soffice (LibreOffice) is not installed; nothing to compare" >&2; exit 0; }
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
"$PY" - "$DIR/book.csv" <<'PY'
import sys
words = ["apple", "pear", "nut", "plum, ripe", "fig", 'say "hi"', "kiwi", "lime"]
seed = 12345
with open(sys.argv[1], "w", newline="") as f:
    for r in range(100000):
        cells = []
        for c in range(8):
            seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
            if c % 2 == 0:
                cells.append("%.2f" % ((seed % 1000000) / 100.0))
            else:
                w = words[(seed >> 8) % 8]
                cells.append('"' + w.replace('"', '""') + '"' if ("," in w or '"' in w) else w)
        f.write(",".join(cells) + "\r\n")
PY
LO=(soffice -env:UserInstallation=file://$DIR/profile --headless)
mkdir -p "$DIR/lo" "$DIR/z"
# The first start of LibreOffice sets up its profile; not timed.
"${LO[@]}" --convert-to csv --outdir "$DIR/warm" "$DIR/book.csv" >/dev/null 2>&1 || true

best() {  # "cpu wall": the best processor and wall times of RUNS runs of the command
    local bc="" bw=""
    for _ in $(seq "$RUNS"); do
        local c w
        /usr/bin/time -o "$DIR/time" -f '%U %S %e' "$@" >/dev/null 2>&1 || true
        read -r c w < <(tail -1 "$DIR/time" | awk '{print $1 + $2, $3}')
        if [ -z "$bc" ] || [ "$(echo "$c < $bc" | bc)" = 1 ]; then bc=$c; fi
        if [ -z "$bw" ] || [ "$(echo "$w < $bw" | bc)" = 1 ]; then bw=$w; fi
    done
    echo "$bc $bw"
}

row() {  # name, zelkcalc "cpu wall", LibreOffice "cpu wall", ssconvert "cpu wall" or -
    local zc zw lc lw gc
    read -r zc zw <<<"$2"; read -r lc lw <<<"$3"; gc=${4%% *}
    printf '%-11s %9.2f %9.2f %6.2f   %9.2f %9.2f %6.2f   %9s\n' "$1" "$zc" "$lc" "$(echo "$zc / $lc" | bc -l)" \
        "$zw" "$lw" "$(echo "$zw / $lw" | bc -l)" "$gc"
}

printf '%-11s %9s %9s %6s   %9s %9s %6s   %9s\n' "" "zelk cpu" "LO cpu" ratio "zelk wall" "LO wall" ratio "ssconv cpu"
for ext in xlsx ods; do
    filter=$([ $ext = xlsx ] && echo "Calc MS Excel 2007 XML" || echo "calc8")
    z=$(best "$ZELKCALC" "$DIR/book.csv" -o "$DIR/z/book.$ext")
    l=$(best "${LO[@]}" --convert-to "$ext:$filter" --outdir "$DIR/lo" "$DIR/book.csv")
    g=-; command -v ssconvert >/dev/null && g=$(best ssconvert "$DIR/book.csv" "$DIR/g.$ext")
    row "write $ext" "$z" "$l" "$g"
    z=$(best "$ZELKCALC" "$DIR/lo/book.$ext" -o "$DIR/z/back.csv")
    mkdir -p "$DIR/lo2"
    l=$(best "${LO[@]}" --convert-to csv --outdir "$DIR/lo2" "$DIR/lo/book.$ext")
    g=-; command -v ssconvert >/dev/null && g=$(best ssconvert "$DIR/lo/book.$ext" "$DIR/g.csv")
    row "read $ext" "$z" "$l" "$g"
done
