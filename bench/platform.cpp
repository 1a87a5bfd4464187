// Throughput of the platform helpers that run once per field or per table:
// code-page conversion of exchange-file rows and case-insensitive name lookup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "platform/file_system.h"

using namespace lestra::platform;

namespace {

std::string sampleRow() {
  std::string row;
  while (row.size() < 4096)
    row += "617@12@a@1@Smrkový porost s příměsí buku, žloutnoucí & řídký@0,85@SM@70@";
  return row;
}

void BM_FromUtf8Cp852(benchmark::State& state) {
  const std::string row = sampleRow();
  for (auto _ : state) benchmark::DoNotOptimize(fromUtf8(row, CodePage::Cp852, true));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * row.size()));
}
BENCHMARK(BM_FromUtf8Cp852);

void BM_ToUtf8Cp852(benchmark::State& state) {
  const std::string bytes = fromUtf8(sampleRow(), CodePage::Cp852);
  for (auto _ : state) benchmark::DoNotOptimize(toUtf8(bytes, CodePage::Cp852));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ToUtf8Cp852);

// Lookup of a table name spelled in another case in a directory of n files.
void BM_ResolveOtherCase(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("lestra-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (int i = 0; i < state.range(0); ++i) std::ofstream(dir / ("Table" + std::to_string(i) + ".DB"));
  const fs::path wanted = dir / ("table" + std::to_string(state.range(0) - 1) + ".db");
  for (auto _ : state) benchmark::DoNotOptimize(resolvePath(wanted));
  fs::remove_all(dir);
}
BENCHMARK(BM_ResolveOtherCase)->Arg(50)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
