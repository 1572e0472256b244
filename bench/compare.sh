#!/bin/sh
# Ours against ledger(1), whole process against whole process, on the synthetic years
# (each also written as a journal for ledger) in paired rounds, then the in-process
# figures: open and load (whole process and in process), the Cash Book year with its peak
# memory, each report on screen (build and grid) with its peak memory, Accept. The open to
# the login is timed three ways: the open and load alone, the program's start with its
# windows (when the open dialog and the login showed, from the program's own start-up),
# and a run that ends at once, the floor under both.
# One process per size, so each year is made once; each peak is measured from the
# memory held when its benchmark starts.
#
#   bench/compare.sh [release build folder] [sizes, as a regex]
#   bench/compare.sh build-rel '20000|200000'
#
# LEDVORA_BENCH_YEARS=folder keeps each synthetic year made there for the next run.
set -eu
build=${1:-build-rel}
sizes=${2:-'20000|200000|2000000'}
bench="$build/ledvora_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench: cmake --build $build --target ledvora_bench" >&2
    exit 1
fi
if ! command -v ledger >/dev/null 2>&1; then
    echo "ledger is not installed" >&2
    exit 1
fi
export QT_QPA_PLATFORM=offscreen
run() { "$bench" --benchmark_counters_tabular=true --benchmark_filter="$1"; }

for n in $(echo "$sizes" | tr '|' ' '); do
    echo "== $n rows: whole process paired with ledger; open to the login (whole process,"
    echo "   in process); the Cash Book year; each report on screen"
    run "^(BM_WholeProcessPaired/rows:$n/|BM_OpenToLoginProcess/rows:$n/|BM_OpenAndLoad/rows:$n/|BM_CashBookYear/rows:$n/texts:0/parts:0|BM_ReportGridFill/rows:$n/)"
done
echo "== Accept of 50 groups"
run "^BM_DayBookAccept50Groups"
