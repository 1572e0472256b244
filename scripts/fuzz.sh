#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/) and runs each over its corpus for a
# few seconds: FUZZ_SECONDS per target (default 5). New inputs go to a scratch folder,
# so the corpus kept in fuzz/corpus/ changes only by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-5}"
CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The targets' input files go to the scratch folder too.
mkdir -p "$scratch/tmp"
export TMPDIR="$scratch/tmp"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for dir in fuzz/corpus/*/; do
  target="$(basename "$dir")"
  mkdir -p "$scratch/$target"
  echo "fuzz_$target: ${seconds}s"
  build-fuzz/"fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$scratch/" -print_final_stats=1 "$scratch/$target" "$dir" 2>&1 |
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY|Done" || true
  if ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* >/dev/null 2>&1; then
    echo "fuzz_$target found a failing input:"; ls "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* 2>/dev/null
    exit 1
  fi
done
