#!/bin/sh
# Ours against ledger(1), whole process against whole process, on the synthetic years
# (each also written as a journal for ledger) in paired rounds, then the in-process
# figures: open and load (whole process and in process), the Cash Book year with its peak
# memory (a process of its own per size, so that no earlier build's memory hides it), each
# report on screen with its peak memory, Accept.
#
#   bench/compare.sh [release build folder] [sizes, as a regex]
#   bench/compare.sh build-rel '20000|200000'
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

echo "== whole process, paired with ledger"
run "^BM_WholeProcessPaired/rows:($sizes)/"
echo "== open and load to the login, whole process (first run of the file; a later run)"
run "^BM_OpenToLoginProcess/rows:($sizes)/"
echo "== open and load to the login, in process"
run "^BM_OpenAndLoad/rows:($sizes)/"
for n in $(echo "$sizes" | tr '|' ' '); do
    echo "== the Cash Book year of $n rows, in process"
    run "^BM_CashBookYear/rows:$n/texts:0/parts:0"
done
echo "== each report on screen (build and grid), in process"
for n in $(echo "$sizes" | tr '|' ' '); do
    run "^BM_ReportGridFill/rows:$n/"
done
echo "== Accept of 50 groups"
run "^BM_DayBookAccept50Groups"
