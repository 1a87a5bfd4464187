#!/usr/bin/env bash
# fuzz/run.sh [SECONDS] — builds the fuzz targets with clang (libFuzzer, ASan,
# UBSan) into build/fuzz, seeds a corpus from the shared Paradox fixtures and
# fuzzes the table open-and-read path. Findings land in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DLESTRA_FUZZ=ON \
  -DLESTRA_SANITIZE=ON -DLESTRA_BUILD_TESTS=OFF -DLESTRA_BUILD_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "${LESTRA_JOBS:-2}" --target table_open_fuzzer
corpus=build/fuzz/corpus
mkdir -p "$corpus" build/fuzz/findings
fixtures=../shared/fixtures/paradox
for f in "$fixtures"/*.db "$fixtures"/*.DB; do
  [ -f "$f" ] || continue
  { printf '\x00'; cat "$f"; } > "$corpus/$(basename "$f").seed"
  mb="${f%.*}.mb"; [ -f "$mb" ] || mb="${f%.*}.MB"
  if [ -f "$mb" ]; then
    size=$(stat -c %s "$f")
    { printf '\x01'; printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))"; cat "$f" "$mb"; } \
      > "$corpus/$(basename "$f").mb.seed"
  fi
done
# A small dBASE seed: one character field, two rows.
printf '\x02\x03\x7d\x01\x01\x02\x00\x00\x00\x41\x00\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00NAZEV\x00\x00\x00\x00\x00\x00C\x00\x00\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x0d abc        def       \x1a' \
  > "$corpus/dbase.seed"
ASAN_OPTIONS=detect_leaks=1 build/fuzz/fuzz/table_open_fuzzer "$corpus" \
  -max_total_time="$seconds" -max_len=1300000 -rss_limit_mb=2048 \
  -artifact_prefix=build/fuzz/findings/ -print_final_stats=1
