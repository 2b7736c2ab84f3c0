#!/bin/sh
# Runs the same brona-batch commands through two builds of the batch tool, each in a fresh folder
# of its own, and compares exit status, standard output, standard error and every file written,
# byte for byte.
#
#   tools/compare_batch.sh OLD/brona-batch NEW/brona-batch
#
# The commands: solve (report, json, csv) of both examples in several weathers and operating
# states (refused values and failing solutions among them), the range of cases as table, csv,
# json and plot, and the synthetic year as a case list, csv and json, with one and four workers.
set -u
[ $# -eq 2 ] || { echo "usage: $0 OLD/brona-batch NEW/brona-batch" >&2; exit 2; }
examples=$(cd "$(dirname "$0")/../examples" && pwd)
old=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
new=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The commands, one a line; PLANT stands for each example in turn, YEAR for the case list.
commands='solve PLANT
solve --format json PLANT
solve --format csv PLANT
solve --set river=75 --set dry_bulb=85 --set wet_bulb=72 PLANT
solve --format json --set river=32 --set dry_bulb=40 --set wet_bulb=30 PLANT
solve --format csv --set river=99 --set dry_bulb=110 --set wet_bulb=95 PLANT
solve --set river=90 --set dry_bulb=100 --set wet_bulb=85 PLANT
solve --format csv --set river=120 --set dry_bulb=130 --set wet_bulb=120 PLANT
solve --set river=120 --set dry_bulb=130 --set wet_bulb=120 PLANT
solve --format json --set river=60 --set dry_bulb=60 --set wet_bulb=60 PLANT
solve --set river=45 --set dry_bulb=50 --set wet_bulb=49.99 PLANT
solve --set u1_load=500 --set u1_cleanliness=0.6 --set u1_ccw_flow=300000 PLANT
solve --format json --set u1_level=0.5 --set u2_load=0 --set t1_bypass=0.5 --set t1_split=0.3 PLANT
solve --format csv --set u1_ccw_flow=1000 --set u1_makeup_flow=0 PLANT
solve --set u1_load=5000 PLANT
solve --set river=200 PLANT
solve --format json --set t1_capability=0.5 --set u1_makeup_flow=0 PLANT
range PLANT
range --format csv PLANT
range --format json PLANT
range --set u1_load=800 --set t1_capability=0.7 PLANT
range --format csv --output range.csv --plot range.svg PLANT
cases --jobs 1 PLANT YEAR
cases --jobs 4 PLANT YEAR
cases --jobs 1 --format json PLANT YEAR
cases --jobs 4 --format json --output year.json PLANT YEAR'

# run BINARY FOLDER LINE: the command in a fresh folder; its status, outputs and files in FOLDER.
run() {
    mkdir -p "$2/files"
    (cd "$2/files" && eval "\"$1\" $3" >"$2/stdout" 2>"$2/stderr"; echo $? >"$2/status")
}

count=0
differ=0
for plant in EXAMPLE.PCS SIXBYSIX.PCS; do
    while IFS= read -r line; do
        line=$(printf '%s\n' "$line" | sed "s#PLANT#'$examples/$plant'#; s#YEAR#'$examples/synthetic_year.csv'#")
        count=$((count + 1))
        run "$old" "$work/old$count" "$line"
        run "$new" "$work/new$count" "$line"
        if ! diff -r "$work/old$count" "$work/new$count" >/dev/null; then
            differ=$((differ + 1))
            echo "differs: brona-batch $line"
            diff -r "$work/old$count" "$work/new$count" | head -n 20
        fi
        bytes=$(cat "$work/old$count"/stdout "$work/old$count"/stderr "$work/old$count"/files/* 2>/dev/null | wc -c)
        total=$(( ${total:-0} + bytes ))
        rm -rf "$work/old$count" "$work/new$count"
    done <<EOF
$commands
EOF
done
echo "$count commands, $differ differ; $total bytes of output and files compared"

# the library through the Python package of each build
python_of() { echo "$(cd "$(dirname "$1")/../.." && pwd)/python"; }
if [ -d "$(python_of "$old")/brona" ] && [ -d "$(python_of "$new")/brona" ]; then
    tool=$(cd "$(dirname "$0")" && pwd)/api_outputs.py
    PYTHONPATH=$(python_of "$old") /usr/bin/python3 "$tool" "$examples" >"$work/api-old" 2>&1
    PYTHONPATH=$(python_of "$new") /usr/bin/python3 "$tool" "$examples" >"$work/api-new" 2>&1
    if cmp -s "$work/api-old" "$work/api-new"; then
        echo "library: the same $(wc -c <"$work/api-old") bytes"
    else
        differ=$((differ + 1))
        echo "library: differs"
        diff "$work/api-old" "$work/api-new" | head -n 20
    fi
fi
[ "$differ" -eq 0 ]
