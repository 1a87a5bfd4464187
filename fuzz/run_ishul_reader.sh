#!/usr/bin/env bash
# fuzz/run_ishul_reader.sh [SECONDS] — builds the fuzz targets with clang
# (libFuzzer, ASan, UBSan) into build/fuzz and fuzzes the IS HÚL readers and
# the row importer, starting from the small hand-written files in
# fuzz/corpus/ishul_reader. Findings land in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DLESTRA_FUZZ=ON \
  -DLESTRA_SANITIZE=ON -DLESTRA_BUILD_TESTS=OFF -DLESTRA_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "${LESTRA_JOBS:-2}" --target ishul_reader_fuzzer
corpus=build/fuzz/corpus-ishul
mkdir -p "$corpus" build/fuzz/findings
cp fuzz/corpus/ishul_reader/* "$corpus"/
ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz/ishul_reader_fuzzer "$corpus" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix=build/fuzz/findings/ -print_final_stats=1
