#!/bin/sh
# The synthetic year (examples/synthetic_year.csv, 8760 cases of SIXBYSIX.PCS) through two builds
# of brona-batch in turn, on one thread and on one per core, output to /dev/null; prints the best
# wall time of each (the machine may be shared: the best of several runs is the least disturbed),
# the speedup of the second build over the first and of each build's many threads over its one,
# and checks that both builds write the same bytes.
#
#   bench/year_side_by_side.sh REFERENCE/brona-batch [THIS/brona-batch [ROUNDS [CASES]]]
#
# THIS defaults to build/src/batch/brona-batch, ROUNDS (runs of each program and thread count) to 5,
# CASES to examples/synthetic_year.csv (an older build may need the year as it was then).
set -eu
[ $# -ge 1 ] || { echo "usage: $0 REFERENCE/brona-batch [THIS/brona-batch [ROUNDS [CASES]]]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
reference=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
this=${2:-$root/build/src/batch/brona-batch}
this=$(cd "$(dirname "$this")" && pwd)/$(basename "$this")
rounds=${3:-5}
cases=$(cd "$(dirname "${4:-$root/examples/synthetic_year.csv}")" && pwd)/$(basename "${4:-synthetic_year.csv}")
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root/examples"

# seconds PROGRAM JOBS: the wall time of one run
seconds() {
    start=$(date +%s.%N)
    "$1" cases SIXBYSIX.PCS "$cases" --jobs "$2" >/dev/null 2>&1 || { echo "$1 failed" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

# ratio A B: A / B
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'
}

# the least of a list of numbers
least() {
    printf '%s\n' "$@" | sort -g | head -n 1
}

for jobs in 1 "$cores"; do
    ref=; new=
    i=0
    while [ "$i" -lt "$rounds" ]; do
        ref="$ref $(seconds "$reference" "$jobs")"
        new="$new $(seconds "$this" "$jobs")"
        i=$((i + 1))
    done
    # shellcheck disable=SC2086
    eval "ref$jobs=$(least $ref) new$jobs=$(least $new)"
done
eval "r1=\$ref1 n1=\$new1 rn=\$ref$cores nn=\$new$cores"

"$reference" cases SIXBYSIX.PCS "$cases" --jobs 1 >"$work/reference.csv" 2>"$work/reference.err"
"$this" cases SIXBYSIX.PCS "$cases" --jobs "$cores" >"$work/this.csv" 2>"$work/this.err"
same=yes
cmp -s "$work/reference.csv" "$work/this.csv" && cmp -s "$work/reference.err" "$work/this.err" || same=no

printf 'best of %s runs, 8760 cases          reference    this build   speedup\n' "$rounds"
printf '  --jobs 1                         %8.3f s   %8.3f s   %5.2f x\n' "$r1" "$n1" "$(ratio "$r1" "$n1")"
printf '  --jobs %-3s                       %8.3f s   %8.3f s   %5.2f x\n' "$cores" "$rn" "$nn" "$(ratio "$rn" "$nn")"
printf '  %-3s threads over one            %8.2f x   %8.2f x\n' "$cores" "$(ratio "$r1" "$rn")" "$(ratio "$n1" "$nn")"
printf '  output and summary the same bytes: %s\n' "$same"
[ "$same" = yes ]
